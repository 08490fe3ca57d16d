// The one list of the signals that end a process, against what the system
// does with each of them; the dispositions taken and put back; the default
// action taken from inside a handler, where the signal is held.
#include "platform/terminal/posix/ending_signals.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool handler_can_take(int s) {
  struct sigaction found {};
  struct sigaction probe {};
  probe.sa_handler = [](int) {};
  sigemptyset(&probe.sa_mask);
  if (sigaction(s, &probe, &found) != 0) return false;
  sigaction(s, &found, nullptr);
  return true;
}

// The exit status of a child whose system could not send it the signal: qemu's
// user mode has no host signal left for the target's last real-time ones, and
// raise() fails there with EINVAL.
constexpr int kNotSent = 2;

// How a child that did `in_child` ended: the signal that ended it, 0 if it
// went on to exit, -1 if it stopped (and was then killed), -2 if the signal
// could not be sent.
int ending_signal_of_child(void (*in_child)(int), int s) {
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit no_core{0, 0};  // the signals that dump core leave no file behind
    setrlimit(RLIMIT_CORE, &no_core);
    in_child(s);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotSent) return -2;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

void raise_with_default_action(int s) {
  signal(s, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, s);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  if (raise(s) != 0) _exit(kNotSent);
}

TEST(EndingSignals, AreTheSignalsWhoseDefaultActionEndsAProcess) {
  const sigset_t ending = terminal::ending_signals();
  for (int s = 1; s < NSIG; ++s) {
    if (!handler_can_take(s)) continue;
    const int ended_by = ending_signal_of_child(raise_with_default_action, s);
    if (ended_by == -2) continue;
    const bool ended = ended_by == s;
    EXPECT_EQ(terminal::ends_process_by_default(s), ended) << s << " " << strsignal(s);
    EXPECT_EQ(sigismember(&ending, s) == 1, ended) << s << " " << strsignal(s);
  }
}

void handler_that_ends_by_default(int s) { terminal::end_by_default_action(s); }

void raise_into_handler(int s) {
  struct sigaction action {};
  action.sa_handler = handler_that_ends_by_default;
  sigemptyset(&action.sa_mask);
  sigaction(s, &action, nullptr);
  raise(s);
}

TEST(EndingSignals, DefaultActionFromAHandlerEndsTheProcessByTheSignal) {
  for (const int s : {SIGINT, SIGTERM, SIGQUIT, SIGSEGV, SIGUSR1, SIGRTMIN}) {
    EXPECT_EQ(ending_signal_of_child(raise_into_handler, s), s) << strsignal(s);
  }
}

void taken(int) {}
void found(int) {}

struct Disposition {
  int signal;
  void (*before)(int);
  void (*while_taken)(int);
};

// SIGUSR1 is found ignored and stays so; SIGUSR2 had a handler, SIGALRM the
// default, and both get them back; SIGPROF is not asked for.
TEST(EndingSignals, TakenUnlessFoundIgnoredThenPutBack) {
  const Disposition cases[] = {
      {SIGUSR1, SIG_IGN, SIG_IGN},
      {SIGUSR2, found, taken},
      {SIGALRM, SIG_DFL, taken},
      {SIGPROF, found, found},
  };
  for (const Disposition& d : cases) signal(d.signal, d.before);
  terminal::remember_dispositions();

  sigset_t asked;
  sigemptyset(&asked);
  for (const int s : {SIGUSR1, SIGUSR2, SIGALRM}) sigaddset(&asked, s);
  struct sigaction action {};
  action.sa_handler = taken;
  sigemptyset(&action.sa_mask);
  terminal::take_signals(asked, action);
  for (const Disposition& d : cases) {
    struct sigaction now {};
    sigaction(d.signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, d.while_taken) << strsignal(d.signal);
  }

  terminal::put_back_dispositions();
  for (const Disposition& d : cases) {
    struct sigaction now {};
    sigaction(d.signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, d.before) << strsignal(d.signal);
    signal(d.signal, SIG_DFL);
  }
}

}  // namespace
