/*
 * Builds signal sets and dispositions as plain values and passes them to the system's calls,
 * keeping no state of its own.
 */
#include "platform/text/posix/signal_actions.hpp"

namespace text {

sigset_t signal_set(std::initializer_list<int> signals) noexcept {
  sigset_t set;
  // sigaddset() needs an initialised set, and a local sigset_t starts out indeterminate.
  sigemptyset(&set);
  for (const int s : signals) sigaddset(&set, s);
  return set;
}

struct sigaction signal_action(void (*handler)(int), int flags) noexcept {
  return signal_action(handler, flags, signal_set({}));
}

struct sigaction signal_action(void (*handler)(int), int flags, const sigset_t& held) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  action.sa_mask = held;
  return action;
}

bool set_signal_action(int signal_number, const struct sigaction& action, struct sigaction* replaced) noexcept {
  return ::sigaction(signal_number, &action, replaced) == 0;
}

bool read_signal_action(int signal_number, struct sigaction& found) noexcept {
  // With no new action given, sigaction() only reports the disposition and changes nothing.
  return ::sigaction(signal_number, nullptr, &found) == 0;
}

void unblock_signal(int signal_number, sigset_t* before) noexcept {
  // If this signal is already pending, its handler or default action runs before sigprocmask()
  // returns.
  const sigset_t only = signal_set({signal_number});
  ::sigprocmask(SIG_UNBLOCK, &only, before);
}

}  // namespace text
