// Runs a built program with its standard streams on pipes, through an
// emulator when it is built for another system.
#pragma once

#include <cstddef>
#include <optional>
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

// Where the program's standard output goes.
enum class Output {
  pipe,         // read to the end, unless the reader leaves (below)
  closed,       // no descriptor 1 at all, as the shell's ">&-" leaves it
  full_device,  // /dev/full, where every write fails for want of space
  reader_gone,  // a pipe whose reader has gone before the program starts
};

// Where the program's standard input comes from.
enum class Input {
  pipe,       // the input given, then its end
  directory,  // a directory, which every read refuses (EISDIR)
};

// The reader of a piped standard output goes away once it has read `bytes`
// (as `head -c` does); the input from `held_input` on is sent only after
// that, so that the program cannot get past it while the reader is there.
struct ReaderLeaves {
  std::size_t bytes;
  std::size_t held_input;
};

struct RunOptions {
  Output output = Output::pipe;
  Output error_output = Output::pipe;  // standard error, as standard output above
  Input input = Input::pipe;
  bool sigpipe_ignored = false;  // as `trap '' PIPE` leaves it for the program
  std::optional<ReaderLeaves> reader_leaves = std::nullopt;
  // The whole environment ("NAME=value" each); by default this process's.
  // An emulator's own variables are added to it (below).
  const std::vector<std::string>* environment = nullptr;
  // The emulator for this run (its command and options; empty for none), in
  // place of the one below, with no variables of its own.
  const std::vector<std::string>* emulator = nullptr;
};

// Starts path with no arguments, feeds input to its standard input, closes
// it, and collects standard output and standard error until it ends.
// SIGPIPE has its default action in the program unless the options say otherwise.
//
// A program built for another system starts through an emulator, the command that runs such a binary (as CMake's
// CROSSCOMPILING_EMULATOR: wine, qemu-user), with path as its last argument. It is the command in this process's
// PROGRAM_EMULATOR variable (words separated by spaces; empty for none) when that is set, or else the one the runner
// was built with: the PROGRAM_EMULATOR definition, and the variables that emulator needs in
// PROGRAM_EMULATOR_ENVIRONMENT ("NAME=value"), both lists of string literals. Those variables replace their names in
// whatever environment the program gets, a whole one given in the options too.
RunResult run_program(const char* path, std::string_view input, const RunOptions& options = {});

// The same with the given environment as the whole one.
RunResult run_program(const char* path, std::string_view input, const std::vector<std::string>& environment);

// Text as the programs write it: every line break as CR LF.
std::string crlf(std::string_view text);

}  // namespace test_support
