#include "platform/console/terminal.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal/posix/ending_signals.hpp"

namespace console {
namespace {

// The settings found at start and the ones currently in force; the signal
// handlers read them, so they live here and not in the guard.
termios g_original{};
termios g_current{};
volatile sig_atomic_t g_captured = 0;

void apply(const termios& settings) noexcept {
  while (::tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0) {
    if (errno != EINTR) return;
  }
}

struct sigaction action_of(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  return action;
}

void set_handler(int signal_number, void (*handler)(int), int flags) {
  const struct sigaction action = action_of(handler, flags);
  sigaction(signal_number, &action, nullptr);
}

// Restores the terminal, then lets the signal take its default course.
void on_ending_signal(int signal_number) {
  restore_terminal();
  terminal::end_by_default_action(signal_number);
}

// Leaves the terminal as found while stopped, and retakes it afterwards.
void on_suspend_signal(int) {
  const int saved_errno = errno;
  restore_terminal();
  set_handler(SIGTSTP, SIG_DFL, 0);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  ::raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // stops here until continued
  set_handler(SIGTSTP, on_suspend_signal, SA_RESTART);
  if (g_captured) apply(g_current);
  errno = saved_errno;
}

// After a stop that could not be handled (SIGSTOP) the terminal is as the
// shell left it meanwhile: the mode in force goes back on. In the
// background this stops the program again (SIGTTOU) until it is in the
// foreground.
void on_continue(int) {
  const int saved_errno = errno;
  if (g_captured) apply(g_current);
  errno = saved_errno;
}

void restore_at_exit() { restore_terminal(); }

// Every signal that ends the process gives the terminal back first; signals
// found ignored stay ignored, as the parent chose. Each handler is reset on
// entry, so a fault while the terminal is given back cannot bring it back.
void install_handlers() {
  terminal::remember_dispositions();
  terminal::take_signals(terminal::ending_signals(), action_of(on_ending_signal, SA_RESETHAND));
  set_handler(SIGTSTP, on_suspend_signal, SA_RESTART);
  set_handler(SIGCONT, on_continue, SA_RESTART);
  std::atexit(restore_at_exit);
}

}  // namespace

void restore_terminal() noexcept {
  if (g_captured) apply(g_original);
}

TerminalGuard::TerminalGuard() {
  if (::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &g_original) == 0) {
    g_current = g_original;
    g_captured = 1;
    install_handlers();  // with no terminal there is nothing to give back
  }
}

TerminalGuard::~TerminalGuard() { restore(); }

bool TerminalGuard::is_terminal() const { return g_captured != 0; }

// Whatever mode the terminal was left in, the entries are whole lines,
// echoed, Enter ending them and the signal keys working.
void TerminalGuard::enter_line_mode() {
  if (!g_captured) return;
  termios line = g_original;
  line.c_lflag |= ICANON | ECHO | ISIG;
  line.c_iflag = (line.c_iflag | ICRNL) & ~static_cast<tcflag_t>(IGNCR);
  line.c_cc[VSUSP] = _POSIX_VDISABLE;
  g_current = line;
  apply(line);
}

void TerminalGuard::enter_key_mode() {
  if (!g_captured) return;
  termios key = g_original;
  key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  key.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  key.c_cc[VMIN] = 1;
  key.c_cc[VTIME] = 0;
  g_current = key;
  apply(key);
}

void TerminalGuard::restore() {
  g_current = g_original;
  restore_terminal();
}

}  // namespace console
