// The signals that would end a program while it holds the terminal, for a
// program to give the terminal back before they do. What each program does
// then is its own; what is shared is which signals those are, the
// dispositions found before they were taken (signals found ignored stay
// ignored, and everything can be put back as it was), and the default
// action taken from inside a handler once the terminal is given back.
#pragma once

#include <signal.h>

#include "platform/terminal/default_actions.hpp"

namespace terminal {

// Every signal ends_process_by_default() names.
sigset_t ending_signals();

// Notes how every signal is handled now; take_signals() and
// put_back_dispositions() go by these notes.
void remember_dispositions();

// Installs `action` for each of `signals` that remember_dispositions() found
// handled in some way other than being ignored.
void take_signals(const sigset_t& signals, const struct sigaction& action);

// Every signal handled again as remember_dispositions() found it; the notes
// are then spent.
void put_back_dispositions();

// From a handler, once the terminal is given back: the signal's default
// action, at once, which ends the process as if no handler had been there.
[[noreturn]] void end_by_default_action(int signal_number);

}  // namespace terminal
