// What the terminal's owner does with each signal a policy gives it, each
// case in a child process that takes the signals and raises one: how the
// child ends, whether it stops (and what it notes once continued), and
// which signals found ignored stay so. The child has no terminal: giving
// it back finds nothing to set, and all the rest happens as with one.
#include "platform/terminal/posix/owner.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>

namespace {

namespace owner = terminal::owner;

constexpr int kClosingStatus = 7;
// How a child that went on after the signal says what it found.
constexpr int kWentOn = 10;
constexpr int kNotedAndWoken = 11;
constexpr int kContinued = 12;

struct Case {
  const char* name;
  int signal;
  owner::Retake retake = owner::Retake::by_wait;
  bool found_ignored = false;
  bool stops_even_if_ignored = false;
  bool hung_up = false;  // the terminal's hang-up noted before any release
  bool released_first = false;
  // What the parent sees.
  bool stops = false;
  int exit_status = -1;
  int ending_signal = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// SIGINT is noted and SIGTERM closes, as a window's policy has them.
owner::Policy policy_of(const Case& c) {
  return {.retake = c.retake,
          .noted = text::signal_set({SIGINT}),
          .closing = text::signal_set({SIGTERM}),
          .closing_status = kClosingStatus,
          .stops_even_if_ignored = c.stops_even_if_ignored};
}

bool woken() {
  pollfd wake{owner::wake_descriptor(), POLLIN, 0};
  return ::poll(&wake, 1, 0) == 1;
}

[[noreturn]] void run_child(const Case& c) {
  ::setpgid(0, 0);  // a process group that is not orphaned, so that SIGTSTP's default action stops it
  if (c.found_ignored) ::signal(c.signal, SIG_IGN);
  if (!owner::take(termios{}, policy_of(c))) ::_exit(1);
  if (c.hung_up) owner::note_hang_up();
  if (c.released_first) owner::release();
  ::raise(c.signal);
  if (owner::take_arrival(SIGCONT)) ::_exit(kContinued);
  if (owner::take_arrival(c.signal) && woken()) ::_exit(kNotedAndWoken);
  ::_exit(kWentOn);
}

const Case kCases[] = {
    {.name = "EndingSignalEndsByItsDefaultAction", .signal = SIGUSR1, .ending_signal = SIGUSR1},
    {.name = "EndingSignalFoundIgnoredStaysIgnored", .signal = SIGUSR1, .found_ignored = true, .exit_status = kWentOn},
    {.name = "ClosingSignalExitsWithTheClosingStatus", .signal = SIGTERM, .exit_status = kClosingStatus},
    {.name = "ReleasedClosingSignalHasItsDefaultActionAgain",
     .signal = SIGTERM,
     .released_first = true,
     .ending_signal = SIGTERM},
    // The SIGHUP of a hang-up the program has already seen, coming late.
    {.name = "HangUpsSighupAfterReleaseIsIgnored",
     .signal = SIGHUP,
     .hung_up = true,
     .released_first = true,
     .exit_status = kWentOn},
    {.name = "ReleasedSighupWithoutAHangUpHasItsDefaultAction",
     .signal = SIGHUP,
     .released_first = true,
     .ending_signal = SIGHUP},
    {.name = "NotedSignalLeavesANoteAndWakesTheWait", .signal = SIGINT, .exit_status = kNotedAndWoken},
    {.name = "StopStopsAndTheContinueIsNoted", .signal = SIGTSTP, .stops = true, .exit_status = kContinued},
    {.name = "StopTakenAlikeWhenTheHandlerTakesTheTerminalAgain",
     .signal = SIGTSTP,
     .retake = owner::Retake::by_handler,
     .stops = true,
     .exit_status = kContinued},
    {.name = "StopFoundIgnoredStaysIgnored", .signal = SIGTSTP, .found_ignored = true, .exit_status = kWentOn},
    {.name = "StopFoundIgnoredTakenWhenThePolicySays",
     .signal = SIGTSTP,
     .found_ignored = true,
     .stops_even_if_ignored = true,
     .stops = true,
     .exit_status = kContinued},
};

class TerminalOwner : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalOwner, HandlesTheSignalAsItsPolicySays) {
  const Case& c = GetParam();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) run_child(c);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  EXPECT_EQ(WIFSTOPPED(status), c.stops);
  if (WIFSTOPPED(status)) {
    ::kill(pid, SIGCONT);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  }
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exit_status);
  EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, c.ending_signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalOwner, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
