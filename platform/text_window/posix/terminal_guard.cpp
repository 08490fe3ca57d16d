#include "platform/text_window/posix/terminal_guard.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/terminal/posix/ending_signals.hpp"

namespace text_window::terminal_guard {
namespace {

volatile sig_atomic_t g_break = 0;
volatile sig_atomic_t g_resize = 0;
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_closing_status = 0;

int g_wake[2] = {-1, -1};

// What the handlers give back; written before they are installed.
termios g_found{};
char g_restore[kMaxRestore];
std::size_t g_restore_length = 0;
// The terminal opened apart with O_NONBLOCK: the shell's descriptor, which
// it shares with the program, stays blocking.
int g_restore_fd = -1;

sigset_t g_mask_before;
bool g_holding = false;

void wake() {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
}

// Async-signal-safe, and never blocks: output stopped (Ctrl+S, a terminal
// that does not read) is started again, and bytes that find no room are
// dropped rather than waited for.
void give_back_terminal() {
  if (g_restore_fd >= 0) {
    ::tcflow(g_restore_fd, TCOON);
    [[maybe_unused]] const ssize_t n = ::write(g_restore_fd, g_restore, g_restore_length);
  }
  ::tcsetattr(STDOUT_FILENO, TCSANOW, &g_found);
}

// The terminal given back while the program is stopped, as the shell it
// goes back to expects, and taken again by the next wait once continued.
// The stop is SIGTSTP's own default action, so that the shell sees the job
// stopped as it asked.
void suspend() {
  give_back_terminal();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction mine {};
  ::sigaction(SIGTSTP, &default_action, &mine);
  ::raise(SIGTSTP);  // held back while this handler runs
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t held;
  ::sigprocmask(SIG_UNBLOCK, &stop, &held);  // stopped here until continued
  ::sigprocmask(SIG_SETMASK, &held, nullptr);
  ::sigaction(SIGTSTP, &mine, nullptr);
  g_continued = 1;
  wake();
}

void on_signal(int s) {
  const int saved_errno = errno;
  switch (s) {
    case SIGTSTP: suspend(); break;
    // A stop that could not be handled (SIGSTOP) has left the terminal to
    // whoever took it meanwhile: the next wait takes it again.
    case SIGCONT:
      g_continued = 1;
      wake();
      break;
    case SIGINT:
      g_break = 1;
      wake();
      break;
    case SIGWINCH:
      g_resize = 1;
      wake();
      break;
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT: give_back_terminal(); ::_exit(g_closing_status);
    default: give_back_terminal(); terminal::end_by_default_action(s);
  }
  errno = saved_errno;
}

int open_terminal_apart() {
  char path[256];
  if (::ttyname_r(STDOUT_FILENO, path, sizeof path) != 0) return -1;
  return ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

void hold_signals() {
  sigset_t all;
  sigfillset(&all);
  // A program in the background is stopped by the kernel when it touches
  // the terminal's settings, until it is brought to the foreground.
  sigdelset(&all, SIGTTOU);
  sigdelset(&all, SIGTTIN);
  ::sigprocmask(SIG_BLOCK, &all, &g_mask_before);
  g_holding = true;
  terminal::remember_dispositions();
}

bool arm(const termios& found, std::string_view screen_restore, int closing_status) {
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  g_found = found;
  g_restore_length = std::min(screen_restore.size(), kMaxRestore);
  std::memcpy(g_restore, screen_restore.data(), g_restore_length);
  if (g_restore_fd < 0) g_restore_fd = open_terminal_apart();
  g_closing_status = closing_status;
  g_break = 0;
  g_resize = 0;
  g_continued = 0;

  struct sigaction action {};
  action.sa_handler = on_signal;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);  // one handler at a time: the terminal is given back once
  sigset_t taken = terminal::ending_signals();  // SIGINT, the break key, among them
  sigaddset(&taken, SIGWINCH);
  sigaddset(&taken, SIGTSTP);
  sigaddset(&taken, SIGCONT);
  terminal::take_signals(taken, action);
  if (g_holding) ::sigprocmask(SIG_SETMASK, &g_mask_before, nullptr);
  g_holding = false;
  return true;
}

void disarm() {
  sigset_t all;
  sigfillset(&all);
  sigset_t mask = g_mask_before;
  if (!g_holding) ::sigprocmask(SIG_BLOCK, &all, &mask);
  terminal::put_back_dispositions();
  if (g_restore_fd >= 0) ::close(g_restore_fd);
  g_restore_fd = -1;
  g_holding = false;
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void set_closing_status(int status) { g_closing_status = status; }

int wake_descriptor() { return g_wake[0]; }

void drain() {
  char bytes[64];
  while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
  }
}

bool break_pending() { return g_break != 0; }

bool take_break() {
  const bool pending = g_break != 0;
  g_break = 0;
  return pending;
}

bool take_resize() {
  const bool pending = g_resize != 0;
  g_resize = 0;
  return pending;
}

bool take_continued() {
  const bool pending = g_continued != 0;
  g_continued = 0;
  return pending;
}

}  // namespace text_window::terminal_guard
