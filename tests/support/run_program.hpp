// Runs a built program with its standard streams on pipes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct RunResult {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when it ended by a signal
  int signal = 0;        // the signal that ended it, or 0
};

// Starts path with no arguments, feeds input to its standard input, closes
// it, and collects standard output and standard error until it ends. The
// program inherits this process's environment.
RunResult run_program(const char* path, std::string_view input);

// The same with the given environment ("NAME=value" each) and no other.
RunResult run_program(const char* path, std::string_view input, const std::vector<std::string>& environment);

// Text as the programs write it: every line break as CR LF.
std::string crlf(std::string_view text);

}  // namespace test_support
