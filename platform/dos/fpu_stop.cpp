#include "platform/dos/fpu_stop.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/standard_streams.hpp"
#include "platform/dos/terminal.hpp"
#include "platform/fpu/environment.hpp"

namespace dos {
namespace {

using text::write_all;

constexpr int kStopStatus = 3;

void append(char* buffer, std::size_t& used, std::size_t capacity, const char* text) {
  const std::size_t n = std::strlen(text);
  if (used + n > capacity) return;
  std::memcpy(buffer + used, text, n);
  used += n;
}

// Everything here is safe in a signal handler: plain writes, no stdio. A
// trap handler must not return, or the faulting instruction runs again.
[[noreturn]] void on_floating_point_trap(int, siginfo_t* info, void*) {
  standard_output().flush();
  char line[64];
  std::size_t used = 0;
  append(line, used, sizeof line, "Floating point error: ");
  append(line, used, sizeof line, fpu_exception_name(info->si_code));
  append(line, used, sizeof line, ".\r\n");
  write_all(STDERR_FILENO, line, used);
  static constexpr char kAbnormal[] = "Abnormal program termination\r\n";
  write_all(STDERR_FILENO, kAbnormal, sizeof kAbnormal - 1);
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
