#include "platform/terminal/posix/owner.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/terminal/posix/ending_signals.hpp"
#include "platform/text/system_io.hpp"

namespace terminal::owner {
namespace {

// What a handler does with each signal it takes.
enum Role : sig_atomic_t { kUntaken, kEnds, kCloses, kNoted, kStops, kContinues };

// What the handlers read; all of it written before they are installed.
volatile sig_atomic_t g_role[NSIG] = {};
volatile sig_atomic_t g_arrived[NSIG] = {};
volatile sig_atomic_t g_closing_status = 0;
volatile sig_atomic_t g_taken = 0;
volatile sig_atomic_t g_retakes_in_handler = 0;
int g_settings_fd = -1;
termios g_found{};
termios g_mode{};
char g_restore[kMaxScreenRestore];
std::size_t g_restore_length = 0;
// The terminal opened apart with O_NONBLOCK: the shell's descriptor, which
// it shares with the program, stays blocking.
int g_restore_fd = -1;
int g_wake[2] = {-1, -1};

sigset_t g_mask_before;
bool g_holding = false;
bool g_hung_up = false;

void apply(const termios& settings) noexcept {
  while (::tcsetattr(g_settings_fd, TCSANOW, &settings) != 0) {
    if (errno != EINTR) return;
  }
}

// Async-signal-safe, and blocks only where the policy lets it: a handler
// that holds no signal, in the background, is stopped by SIGTTOU until it
// is in the foreground.
void give_back_terminal() noexcept {
  if (!g_taken) return;
  if (g_restore_fd >= 0) {
    ::tcflow(g_restore_fd, TCOON);
    text::write_all(g_restore_fd, g_restore, g_restore_length);
  }
  apply(g_found);
}

// Left for a wait to take; a full wake pipe is awake already.
void note(int signal_number) {
  g_arrived[signal_number] = 1;
  constexpr char kWake = 0;
  if (g_wake[1] >= 0) text::write_all(g_wake[1], &kWake, 1);
}

// After a stop, handled or not (SIGSTOP), the terminal is as the shell
// left it meanwhile.
void continued() {
  if (g_retakes_in_handler) apply(g_mode);
  note(SIGCONT);
}

// The terminal given back while the program is stopped, as the shell it
// goes back to expects. The stop is SIGTSTP's own default action, so that
// the shell sees the job stopped as it asked.
void stop() {
  give_back_terminal();
  struct sigaction mine {};
  text::set_signal_action(SIGTSTP, text::signal_action(SIG_DFL), &mine);
  ::raise(SIGTSTP);  // held back while this handler runs
  sigset_t held;
  text::unblock_signal(SIGTSTP, &held);  // stopped here until continued
  ::sigprocmask(SIG_SETMASK, &held, nullptr);
  text::set_signal_action(SIGTSTP, mine);
  continued();
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  switch (g_role[signal_number]) {
    case kStops: stop(); break;
    case kContinues: continued(); break;
    case kNoted: note(signal_number); break;
    case kCloses: give_back_terminal(); ::_exit(g_closing_status);
    default: give_back_terminal(); end_by_default_action(signal_number);
  }
  errno = saved_errno;
}

Role role_of(int signal_number, const Policy& policy) {
  if (signal_number == SIGTSTP) return kStops;
  if (signal_number == SIGCONT) return kContinues;
  if (sigismember(&policy.noted, signal_number) == 1) return kNoted;
  if (!ends_process_by_default(signal_number)) return kUntaken;
  return sigismember(&policy.closing, signal_number) == 1 ? kCloses : kEnds;
}

int open_terminal_apart() {
  char path[256];
  if (::ttyname_r(g_settings_fd, path, sizeof path) != 0) return -1;
  return ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

void keep(const termios& found, const Policy& policy) {
  g_settings_fd = policy.settings_fd;
  g_found = found;
  g_mode = found;
  g_retakes_in_handler = policy.retake == Retake::by_handler;
  g_closing_status = policy.closing_status;
  if (policy.screen_restore) {
    g_restore_length = std::min(policy.screen_restore->size(), kMaxScreenRestore);
    std::memcpy(g_restore, policy.screen_restore->data(), g_restore_length);
    if (g_restore_fd < 0) g_restore_fd = open_terminal_apart();
  }
  for (int s = 1; s < NSIG; ++s) {
    g_role[s] = role_of(s, policy);
    g_arrived[s] = 0;
  }
}

// Ending handlers are reset on entry, so that a fault while the terminal
// is given back cannot bring it back.
void take_signals(const Policy& policy) {
  sigset_t held;  // as Retake says
  if (policy.retake == Retake::by_wait) {
    sigfillset(&held);
  } else {
    sigemptyset(&held);
  }
  sigset_t ending;
  sigset_t going_on;
  sigemptyset(&ending);
  sigemptyset(&going_on);
  for (int s = 1; s < NSIG; ++s) {
    if (g_role[s] == kEnds || g_role[s] == kCloses) sigaddset(&ending, s);
    if (g_role[s] == kNoted || g_role[s] == kStops || g_role[s] == kContinues) sigaddset(&going_on, s);
  }
  terminal::take_signals(ending, text::signal_action(on_signal, SA_RESETHAND, held));
  const struct sigaction going_on_action = text::signal_action(on_signal, SA_RESTART, held);
  terminal::take_signals(going_on, going_on_action);
  if (policy.stops_even_if_ignored) {
    for (const int s : {SIGTSTP, SIGCONT}) text::set_signal_action(s, going_on_action);
  }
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
  remember_dispositions();
}

bool take(const termios& found, const Policy& policy) {
  if (policy.retake == Retake::by_wait && g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    return false;
  }
  if (!g_holding) remember_dispositions();
  keep(found, policy);
  g_taken = 1;
  take_signals(policy);
  if (g_holding) ::sigprocmask(SIG_SETMASK, &g_mask_before, nullptr);
  g_holding = false;
  return true;
}

void release() {
  sigset_t all;
  sigfillset(&all);
  sigset_t mask = g_mask_before;
  if (!g_holding) ::sigprocmask(SIG_BLOCK, &all, &mask);
  put_back_dispositions();
  // Ignoring it also drops one held back now.
  if (g_hung_up) text::set_signal_action(SIGHUP, text::signal_action(SIG_IGN));
  g_taken = 0;
  if (g_restore_fd >= 0) ::close(g_restore_fd);
  g_restore_fd = -1;
  g_holding = false;
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void note_hang_up() { g_hung_up = true; }

bool holds() { return g_taken != 0; }

const termios& found_settings() { return g_found; }

void use_mode(const termios& mode) {
  g_mode = mode;
  apply(mode);
}

void give_back() noexcept {
  g_mode = g_found;
  give_back_terminal();
}

void set_closing_status(int status) { g_closing_status = status; }

int wake_descriptor() { return g_wake[0]; }

void drain_wakes() {
  char bytes[64];
  while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
  }
}

bool take_arrival(int signal_number) {
  const bool arrived = g_arrived[signal_number] != 0;
  g_arrived[signal_number] = 0;
  return arrived;
}

}  // namespace terminal::owner
