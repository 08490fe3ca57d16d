#include "platform/terminal/posix/ending_signals.hpp"

#include <unistd.h>

#include "platform/text/posix/signal_actions.hpp"

namespace terminal {
namespace {

// Notes for every signal number; a signal whose disposition could not be
// read (the C library's own) is never taken or put back.
struct sigaction g_found[NSIG];
bool g_noted[NSIG] = {};

}  // namespace

sigset_t ending_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  // sigaddset() leaves out the C library's own signals, as no handler may take them.
  for (int s = 1; s < NSIG; ++s) {
    if (ends_process_by_default(s)) sigaddset(&signals, s);
  }
  return signals;
}

void remember_dispositions() {
  for (int s = 1; s < NSIG; ++s) g_noted[s] = text::read_signal_action(s, g_found[s]);
}

void take_signals(const sigset_t& signals, const struct sigaction& action) {
  for (int s = 1; s < NSIG; ++s) {
    if (!g_noted[s] || sigismember(&signals, s) != 1 || g_found[s].sa_handler == SIG_IGN) continue;
    text::set_signal_action(s, action);
  }
}

void put_back_dispositions() {
  for (int s = 1; s < NSIG; ++s) {
    if (g_noted[s]) text::set_signal_action(s, g_found[s]);
    g_noted[s] = false;
  }
}

void end_by_default_action(int signal_number) {
  text::set_signal_action(signal_number, text::signal_action(SIG_DFL));
  text::unblock_signal(signal_number);
  ::raise(signal_number);
  ::_exit(128 + signal_number);  // not reached: the default action of these signals ends the process
}

}  // namespace terminal
