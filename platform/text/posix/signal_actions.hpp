// How signals are handled, set in one place for every layer that handles
// one: the text layer's SIGPIPE, and above it the terminal's signals. It
// lives in the lowest of those layers, the one a WebAssembly build has too.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace text {

// The signals listed, and no others.
sigset_t signal_set(std::initializer_list<int> signals) noexcept;

// A disposition: `handler` (or SIG_DFL, SIG_IGN) with `flags`, holding back
// the signals of `held` while the handler runs (none, unless given).
struct sigaction signal_action(void (*handler)(int), int flags = 0) noexcept;
struct sigaction signal_action(void (*handler)(int), int flags, const sigset_t& held) noexcept;

// Handles the signal by `action`; `replaced`, when given, receives the
// disposition it had. False where the system refuses (SIGKILL, SIGSTOP,
// the C library's own signals).
bool set_signal_action(int signal_number, const struct sigaction& action,
                       struct sigaction* replaced = nullptr) noexcept;
// How the signal is handled now; false where the system will not say.
bool read_signal_action(int signal_number, struct sigaction& found) noexcept;

// Lets one signal through, the others held or not as they were; `before`,
// when given, receives the mask as it was.
void unblock_signal(int signal_number, sigset_t* before = nullptr) noexcept;

}  // namespace text
