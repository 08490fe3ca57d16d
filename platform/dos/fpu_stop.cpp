#include "platform/dos/fpu_stop.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/dos/standard_streams.hpp"
#include "platform/dos/terminal.hpp"

namespace dos {
namespace {

using text::write_all;

constexpr int kStopStatus = 3;

void append(char* buffer, std::size_t& used, std::size_t capacity, std::string_view text) {
  if (used + text.size() > capacity) return;
  std::memcpy(buffer + used, text.data(), text.size());
  used += text.size();
}

// The name of each exception as the DOS runtime gave it. The trap names
// the lowest-indexed pending one: invalid operation before division by zero
// before overflow.
const char* exception_name(fpu::Trap trap) {
  switch (trap) {
    case fpu::Trap::divide_by_zero: return "Divide by 0";
    case fpu::Trap::overflow: return "Overflow";
    case fpu::Trap::underflow: return "Underflow";
    case fpu::Trap::inexact: return "Partial loss of precision";
    default: return "Domain";
  }
}

}  // namespace

void stop(fpu::Trap trap) {
  // The stop's lines and status are what the run ends with, whatever
  // became of standard output: a reader that has gone must not end it by
  // SIGPIPE first, and a failed write is not reported.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  standard_output().flush();
  const std::string_view line_break = text::line_end(STDERR_FILENO);
  char lines[96];
  std::size_t used = 0;
  append(lines, used, sizeof lines, "Floating point error: ");
  append(lines, used, sizeof lines, exception_name(trap));
  append(lines, used, sizeof lines, ".");
  append(lines, used, sizeof lines, line_break);
  append(lines, used, sizeof lines, "Abnormal program termination");
  append(lines, used, sizeof lines, line_break);
  write_all(STDERR_FILENO, lines, used);
  restore_terminal();
  ::_exit(kStopStatus);
}

}  // namespace dos
