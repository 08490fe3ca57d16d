#include "platform/fpu/trap_runner.hpp"

#include <setjmp.h>
#include <signal.h>

#include "platform/fpu/environment.hpp"

namespace fpu {
namespace {

sigjmp_buf g_return_point;

Trap trap_of(int signal_code) {
  switch (signal_code) {
    case FPE_FLTINV: return Trap::invalid;
    case FPE_FLTDIV: return Trap::divide_by_zero;
    case FPE_FLTOVF: return Trap::overflow;
    case FPE_FLTUND: return Trap::underflow;
    case FPE_FLTRES: return Trap::inexact;
    default: return Trap::other;
  }
}

// Returning from a trap handler would run the faulting instruction again;
// the jump leaves the body instead. The trap comes from the body's own
// arithmetic, never from inside the C library or the terminal code, which
// run with exceptions held, so nothing is left half done by the jump.
[[noreturn]] void on_trap(int, siginfo_t* info, void*) {
  siglongjmp(g_return_point, static_cast<int>(trap_of(info->si_code)));
}

}  // namespace

Trap run_with_traps(unsigned exceptions, void (*body)(void*), void* context) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_sigaction = on_trap;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, &previous);

  // Trap::none is 0, what sigsetjmp returns when it is first called.
  const Trap trap = static_cast<Trap>(sigsetjmp(g_return_point, 1));
  if (trap == Trap::none) {
    trap_only(exceptions);
    body(context);
  }
  trap_only(0);
  sigaction(SIGFPE, &previous, nullptr);
  return trap;
}

}  // namespace fpu
