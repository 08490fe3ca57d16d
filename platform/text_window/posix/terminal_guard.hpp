// The signals while the window holds the terminal. A signal that ends the
// program gives the terminal back first, from the handler itself: the
// bytes that give the screen back were made when the window opened and go
// out on a descriptor of their own that never blocks, and the settings
// found at the start are put back. Nothing here is in force before the
// window is open or after it has closed: on the plain streams every signal
// has its default action.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace text_window::terminal_guard {

// Longest screen restore kept.
inline constexpr std::size_t kMaxRestore = 256;

// Notes how every signal is handled now, and holds back the signals until
// arm() or disarm(): taking over the terminal happens with none arriving
// halfway. SIGTTOU and SIGTTIN are let through, so that a program in the
// background stops until it is in the foreground. Call it before the
// terminal is touched.
void hold_signals();
// From now on: SIGINT is the break key, kept for a wait to take; SIGTERM,
// SIGHUP and SIGQUIT close the window and end the program at once with the
// closing status; SIGWINCH is kept for a wait; SIGTSTP gives the terminal
// back and stops the program; SIGCONT (after that stop, or after SIGSTOP,
// which cannot be handled) is kept for a wait to take the terminal again;
// every other signal whose default action ends the process gives the
// terminal back and then takes that action. Signals found ignored stay ignored. `found` is the terminal
// settings to put back; `screen_restore` the bytes that leave the window
// (cut at kMaxRestore). False if no wake-up descriptor could be made; then
// nothing has changed but the signals are still held.
bool arm(const termios& found, std::string_view screen_restore, int closing_status);
// Every signal handled again as hold_signals() found it, and let through.
void disarm();

// The status a closing signal ends the program with from now on.
void set_closing_status(int status);

// Readable once a signal has come that a wait should look at; drain()
// empties it before the flags are read.
int wake_descriptor();
void drain();

// The flags a wait looks at; take_* clears the flag it returns.
bool break_pending();
bool take_break();
bool take_resize();
bool take_continued();

}  // namespace text_window::terminal_guard
