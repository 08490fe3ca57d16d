// The one owner of the terminal while a program holds it, for both
// programs: it takes the terminal's signals, gives the terminal back on
// every signal that ends the program (from the handler itself), gives it
// back when the program is stopped (by SIGTSTP's own default action, so
// that the shell sees the job stopped as it asked) and has it taken again
// once the program is continued. What differs between the programs is
// handed to it as a policy. Signals found ignored stay ignored, as the
// parent chose, unless the policy takes the stop signals all the same.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/text/posix/signal_actions.hpp"

namespace terminal::owner {

// Longest screen restore kept.
inline constexpr std::size_t kMaxScreenRestore = 256;

// Who takes the terminal again once the program is continued after a stop
// (SIGTSTP, or SIGSTOP, which cannot be handled): the shell has had it
// meanwhile.
enum class Retake {
  // The handler itself, in the mode set last (use_mode()). No signal is
  // held while a handler runs: in the background, setting the mode must
  // stop the program (SIGTTOU) until it is in the foreground, as any
  // change of the terminal's settings does there.
  by_handler,
  // A wait, woken through wake_descriptor() and told by
  // take_arrival(SIGCONT). Every other signal is held while one is
  // handled, so that the terminal is given back once.
  by_wait,
};

struct Policy {
  // The descriptor on the terminal whose settings are given back.
  int settings_fd = -1;
  Retake retake = Retake::by_handler;
  // Signals that only leave a note for a wait to take (take_arrival()).
  sigset_t noted = text::signal_set({});
  // Signals that end the program with `closing_status`, at once, rather
  // than by their default action.
  sigset_t closing = text::signal_set({});
  int closing_status = 0;
  // The bytes that leave the program's screen (cut at kMaxScreenRestore),
  // written whenever the terminal is given back, on a descriptor of their
  // own that never blocks: output stopped (Ctrl+S, a terminal that does not
  // read) is started again, and bytes that find no room are dropped rather
  // than waited for. With none, output is left as it is.
  std::optional<std::string_view> screen_restore = std::nullopt;
  // SIGTSTP and SIGCONT taken even when found ignored.
  bool stops_even_if_ignored = false;
};

// Notes how every signal is handled now, and holds back the signals until
// take() or release(): taking over the terminal happens with none arriving
// halfway. SIGTTOU and SIGTTIN are let through, so that a program in the
// background stops until it is in the foreground. Call it before the
// terminal is touched; without it, take() notes the signals itself.
void hold_signals();

// From now on every signal whose default action ends the process gives the
// terminal back and then takes that action, but for the policy's noted and
// closing ones; SIGTSTP gives it back and stops the program; SIGCONT has it
// taken again. `found` is the terminal's settings to give back. False if no
// wake descriptor could be made; then nothing has changed but the signals
// are still held.
bool take(const termios& found, const Policy& policy);
// Every signal handled again as it was found, and let through. The
// terminal is not given back: the program has done that its own way.
void release();
// The terminal has hung up and the program is ending for it. The SIGHUP
// the kernel sends for the hang-up comes a moment after the end of input,
// as late as after release(); it is the same news, and is ignored from
// release() on, so that the program ends with its own status.
void note_hang_up();
// Whether the terminal is taken.
bool holds();

// The settings the terminal was found with.
const termios& found_settings();
// Sets the terminal's mode, the one a handler sets again after a stop.
void use_mode(const termios& mode);
// Gives the terminal back as found, the mode to set again after a stop
// with it. Safe in a signal handler; does nothing unless the terminal is
// taken.
void give_back() noexcept;

// The status a closing signal ends the program with from now on.
void set_closing_status(int status);

// Readable once a signal has left a note, with Retake::by_wait;
// drain_wakes() empties it before the notes are taken.
int wake_descriptor();
void drain_wakes();
// Whether the signal has left a note since it was last taken: a noted one,
// or SIGCONT once the program is continued.
bool take_arrival(int signal_number);

}  // namespace terminal::owner
