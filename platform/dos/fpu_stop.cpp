#include "platform/dos/fpu_stop.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/dos/standard_streams.hpp"
#include "platform/dos/terminal.hpp"
#include "platform/fpu/environment.hpp"

namespace dos {
namespace {

using text::write_all;

constexpr int kStopStatus = 3;

void append(char* buffer, std::size_t& used, std::size_t capacity, std::string_view text) {
  if (used + text.size() > capacity) return;
  std::memcpy(buffer + used, text.data(), text.size());
  used += text.size();
}

// Everything here is safe in a signal handler: plain writes, no stdio. A
// trap handler must not return, or the faulting instruction runs again.
[[noreturn]] void on_floating_point_trap(int, siginfo_t* info, void*) {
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
  append(lines, used, sizeof lines, fpu_exception_name(info->si_code));
  append(lines, used, sizeof lines, ".");
  append(lines, used, sizeof lines, line_break);
  append(lines, used, sizeof lines, "Abnormal program termination");
  append(lines, used, sizeof lines, line_break);
  write_all(STDERR_FILENO, lines, used);
  restore_terminal();
  ::_exit(kStopStatus);
}

}  // namespace

// The kernel derives the code from the pending unmasked flags, testing
// invalid operation, then division by zero, then overflow: the status-word
// order of the DOS runtime's names.
const char* fpu_exception_name(int signal_code) {
  switch (signal_code) {
    case FPE_FLTINV: return "Domain";
    case FPE_FLTDIV: return "Divide by 0";
    case FPE_FLTOVF: return "Overflow";
    case FPE_FLTUND: return "Underflow";
    case FPE_FLTRES: return "Partial loss of precision";
    default: return "Domain";
  }
}

void install_fpu_stop() {
  standard_output();  // made now, so that the handler never makes it
  struct sigaction action {};
  action.sa_sigaction = on_floating_point_trap;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
  fpu::trap_only(fpu::kInvalid | fpu::kDivideByZero | fpu::kOverflow);
}

}  // namespace dos
