// The terminal on standard input, held by the terminal's one owner: every
// signal that ends the program gives it back first, a stop gives it back
// and the program's mode goes on again, from the handler, once it is
// continued.
#include "platform/console/input_modes.hpp"

#include <termios.h>
#include <unistd.h>

#include "platform/console/host.hpp"
#include "platform/terminal/posix/owner.hpp"

namespace console {
namespace {

namespace owner = terminal::owner;

// The dialogue runs on the shell's own screen: nothing to write when the
// terminal is given back. The mode has to go on again after any stop, so
// the stop signals are taken even where they were found ignored (an
// ignored SIGCONT does not keep the program from being continued).
owner::Policy console_policy() {
  return {.settings_fd = STDIN_FILENO, .retake = owner::Retake::by_handler, .stops_even_if_ignored = true};
}

// Whatever mode the terminal was left in, the entries are whole lines,
// echoed, Enter ending them and the signal keys working.
termios line_mode() {
  termios line = owner::found_settings();
  line.c_lflag |= ICANON | ECHO | ISIG;
  line.c_iflag = (line.c_iflag | ICRNL) & ~static_cast<tcflag_t>(IGNCR);
  line.c_cc[VSUSP] = _POSIX_VDISABLE;
  return line;
}

termios key_mode() {
  termios key = owner::found_settings();
  key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  key.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  key.c_cc[VMIN] = 1;
  key.c_cc[VTIME] = 0;
  return key;
}

}  // namespace

void restore_terminal() noexcept { owner::give_back(); }

namespace host {

// With no terminal there is nothing to give back, and no signal is taken.
bool capture_terminal() {
  termios found{};
  if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &found) != 0) return false;
  owner::take(found, console_policy());
  return true;
}

void set_mode(Mode mode) { owner::use_mode(mode == Mode::line ? line_mode() : key_mode()); }

}  // namespace host
}  // namespace console
