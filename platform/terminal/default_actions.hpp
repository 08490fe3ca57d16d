// Which signals end a process by their default action: the same numbers
// wherever POSIX signals are, for the native programs' terminal owner and
// for a WebAssembly module under node, which takes them itself.
#pragma once

#include <signal.h>

namespace terminal {

// Whether the default action of a signal ends the process, for the signals
// a handler can take: SIGKILL, which none can, is not among them.
constexpr bool ends_process_by_default(int signal_number) {
  switch (signal_number) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGKILL: return false;
    default: return signal_number > 0 && signal_number < NSIG;
  }
}

}  // namespace terminal
