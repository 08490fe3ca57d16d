#!/usr/bin/env python3
"""Fails when a test of a build tree has no label, so `ctest -L <area>` would never run it.

    tests/build_checks/check_test_labels.py CTEST BUILD_TREE
"""

import json
import subprocess
import sys


def labels_of(test):
    for item in test.get("properties", []):
        if item["name"] == "LABELS":
            return item["value"]
    return []


def main():
    ctest, tree = sys.argv[1:3]
    listing = subprocess.run([ctest, "--test-dir", tree, "--show-only=json-v1"], capture_output=True, text=True,
                             check=True)
    unlabelled = [test["name"] for test in json.loads(listing.stdout)["tests"] if not labels_of(test)]
    for name in unlabelled:
        print(f"{name}: no label")
    return 1 if unlabelled else 0


if __name__ == "__main__":
    sys.exit(main())
