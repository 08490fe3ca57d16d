#include "platform/win/fp_support.hpp"

#include <setjmp.h>
#include <signal.h>

#include "platform/fpu/environment.hpp"

namespace win {
namespace {

constexpr int kInvalid = 0x81;
constexpr int kDivideByZero = 0x83;
constexpr int kOverflow = 0x84;
constexpr int kUnderflow = 0x85;
constexpr int kInexact = 0x86;
constexpr int kExceptionRaised = 0x8C;

sigjmp_buf g_stop;

int code_for(int signal_code) {
  switch (signal_code) {
    case FPE_FLTINV: return kInvalid;
    case FPE_FLTDIV: return kDivideByZero;
    case FPE_FLTOVF: return kOverflow;
    case FPE_FLTUND: return kUnderflow;
    case FPE_FLTRES: return kInexact;
    default: return kExceptionRaised;
  }
}

// The trap comes from the computation itself, never from inside the C
// library or the terminal code, which run with exceptions held; leaving the
// handler by a jump is therefore safe, and returning would fault again.
[[noreturn]] void on_trap(int, siginfo_t* info, void*) { siglongjmp(g_stop, code_for(info->si_code)); }

}  // namespace

const char* fp_exception_name(int code) {
  switch (code) {
    case 0x81: return "Invalid";
    case 0x82: return "DeNormal";
    case 0x83: return "Divide by Zero";
    case 0x84: return "Overflow";
    case 0x85: return "Underflow";
    case 0x86: return "Inexact";
    case 0x87: return "Unemulated";
    case 0x8A: return "Stack Overflow";
    case 0x8B: return "Stack Underflow";
    case 0x8C: return "Exception Raised";
    default: return "Square Root of Negative Number";
  }
}

int run_with_fp_support(void (*program_main)()) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_sigaction = on_trap;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, &previous);

  const int code = sigsetjmp(g_stop, 1);
  if (code == 0) {
    fpu::trap_only(fpu::kInvalid | fpu::kDivideByZero | fpu::kOverflow);
    program_main();
  }
  fpu::trap_only(0);
  sigaction(SIGFPE, &previous, nullptr);
  return code;
}

}  // namespace win
