#!/usr/bin/env python3
"""tools/check-layers on small trees, each with one include planted.

    tests/build_checks/check_layers_test.py CHECK_LAYERS
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = None

# A tree with a header in each layer and in two hosts' folders.
HEADERS = [
    "fpu/environment.hpp",
    "numerics/logarithm.hpp",
    "model/model.hpp",
    "platform/text/utf8.hpp",
    "platform/text/posix/host.hpp",
    "platform/text/win32/host.hpp",
    "platform/terminal/posix/key_reader.hpp",
    "platform/number_io/entry.hpp",
    "platform/console/terminal.hpp",
    "platform/text_window/program.hpp",
    "quinlar/dialogue.hpp",
    "tamrel/main.hpp",
    "tests/support/run_program.hpp",
]

# (file that includes, what it includes, the reason printed or None)
CASES = [
    ("model/model.cpp", "numerics/logarithm.hpp", None),
    ("model/model.cpp", "fpu/environment.hpp", None),
    ("model/model.cpp", "model.hpp", None),
    ("platform/console/posix/terminal.cpp", "platform/terminal/posix/key_reader.hpp", None),
    ("platform/text_window/program.cpp", "model/model.hpp", None),
    ("quinlar/main.cpp", "platform/text_window/program.hpp", None),
    ("quinlar/main.cpp", "<vector>", None),
    ("fpu/environment.cpp", "model/model.hpp", "of layer model, which is not below fpu"),
    ("numerics/logarithm.cpp", "platform/text/utf8.hpp", "of layer platform/text, which is not below numerics"),
    ("model/formulas.hpp", "quinlar/dialogue.hpp", "of layer quinlar, which is not below model"),
    ("platform/text/utf8.cpp", "platform/console/terminal.hpp", "which is not below platform/text"),
    ("platform/number_io/entry.cpp", "platform/terminal/posix/key_reader.hpp", "which is not below platform/number_io"),
    ("platform/console/terminal.cpp", "platform/text_window/program.hpp", "which is not below platform/console"),
    ("quinlar/main.cpp", "tamrel/main.hpp", "of layer tamrel, which is not below quinlar"),
    ("platform/console/posix/terminal.cpp", "tests/support/run_program.hpp", "of no layer"),
    ("platform/text/win32/io.cpp", "platform/text/posix/host.hpp", "another host's than win32/"),
    ("platform/console/web/terminal.cpp", "platform/text/posix/host.hpp", "another host's than web/"),
]


def run_checker(tree):
    return subprocess.run([sys.executable, CHECKER, str(tree)], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def test_each_planted_include(self):
        for source, include, reason in CASES:
            with self.subTest(source=source, include=include), tempfile.TemporaryDirectory() as directory:
                tree = pathlib.Path(directory)
                for header in HEADERS:
                    (tree / header).parent.mkdir(parents=True, exist_ok=True)
                    (tree / header).write_text("#pragma once\n")
                (tree / source).parent.mkdir(parents=True, exist_ok=True)
                spelled = include if include.startswith("<") else f'"{include}"'
                (tree / source).write_text(f"// planted\n#include {spelled}\n")
                result = run_checker(tree)
                if reason is None:
                    self.assertEqual((result.returncode, result.stdout), (0, ""))
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(f"{source}:2: includes ", result.stdout)
                    self.assertIn(reason, result.stdout)


if __name__ == "__main__":
    CHECKER = sys.argv.pop(1)
    unittest.main()
