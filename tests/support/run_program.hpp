// Runs a built program with its standard streams on pipes.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

struct RunResult {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when it ended by a signal
  int signal = 0;        // the signal that ended it, or 0
};

// Starts path with no arguments, feeds input to its standard input, closes
// it, and collects standard output and standard error until it ends.
RunResult run_program(const char* path, std::string_view input);

// Text as the programs write it: every line break as CR LF.
std::string crlf(std::string_view text);

}  // namespace test_support
