#include "platform/terminal/posix/ending_signals.hpp"

#include <unistd.h>

namespace terminal {
namespace {

// Notes for every signal number; a signal whose disposition could not be
// read (the C library's own) is never taken or put back.
struct sigaction g_found[NSIG];
bool g_noted[NSIG] = {};

}  // namespace

bool ends_process_by_default(int signal_number) {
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

sigset_t ending_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  // sigaddset() leaves out the C library's own signals, as sigaction() refuses them.
  for (int s = 1; s < NSIG; ++s) {
    if (ends_process_by_default(s)) sigaddset(&signals, s);
  }
  return signals;
}

void remember_dispositions() {
  for (int s = 1; s < NSIG; ++s) g_noted[s] = ::sigaction(s, nullptr, &g_found[s]) == 0;
}

void take_signals(const sigset_t& signals, const struct sigaction& action) {
  for (int s = 1; s < NSIG; ++s) {
    if (!g_noted[s] || sigismember(&signals, s) != 1 || g_found[s].sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

void put_back_dispositions() {
  for (int s = 1; s < NSIG; ++s) {
    if (g_noted[s]) ::sigaction(s, &g_found[s], nullptr);
    g_noted[s] = false;
  }
}

void end_by_default_action(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);  // not reached: the default action of these signals ends the process
}

}  // namespace terminal
