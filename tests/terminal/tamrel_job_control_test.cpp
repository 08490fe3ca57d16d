// tamrel under job control: started in the background, stopped and
// continued in each state of the window.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "terminal/tamrel_screen.hpp"

namespace tamrel_screen {
namespace {

// --- job control --------------------------------------------------------------------

// The program's own modes: keys one at a time, no flow control (Ctrl+Q is
// the close key), no echo.
bool in_window_mode(const termios& t) { return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (t.c_iflag & IXON) == 0; }

// The screen as the program has drawn it by now.
void catch_up(ScreenSession& terminal) {
  terminal.wait_for_screen([](const VtermScreen&) { return true; });
}

AssertionResult TakesTheTerminalAgain(ScreenSession& terminal) {
  if (AssertionResult shown =
          ScreenShows(terminal, "the window on the alternate screen with mouse reports",
                      [](const VtermScreen& s) { return s.alternate_screen() && s.mouse_reported(); });
      !shown) {
    return shown;
  }
  if (AssertionResult settled = Settles(terminal); !settled) return settled;
  if (in_window_mode(terminal.pty().settings())) return AssertionSuccess();
  return AssertionFailure() << "the terminal is not in the window's modes:\n"
                            << pty_harness::settings_differences(pty_harness::distinctive_settings(),
                                                                 terminal.pty().settings());
}

// Started with `&`, the program draws nothing and sets no mode while the
// shell has the terminal; it stops until `fg`, then takes the terminal.
TEST_F(TamrelAtTerminal, StartedInTheBackgroundWaitsForTheForeground) {
  start_as_job(Job::shell_background);
  ASSERT_TRUE(terminal().pty().wait_until_stopped()) << "it went on in the background";
  terminal().pty().collect_output();
  EXPECT_EQ(pty_harness::printable(terminal().pty().output()), "") << "written to the shell's terminal";
  terminal().pty().bring_to_foreground();
  ASSERT_TRUE(TakesTheTerminalAgain(terminal()));
  EXPECT_TRUE(TitleIs(screen(), program_title(TAMREL_PATH)));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100})));
  ASSERT_TRUE(enter("100\r"));
  ASSERT_TRUE(enter("10\r"));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100, "100", kPrompt210, "10", "", ""}, kSampleResults)));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

struct StopWay {
  const char* name;
  int signal;
  // The program can hand the terminal back before it stops; SIGSTOP leaves
  // it to the shell, which puts its own settings back.
  bool handled;
};

void PrintTo(const StopWay& s, std::ostream* os) { *os << s.name; }

const StopWay kStopWays[] = {{"Sigtstp", SIGTSTP, true}, {"Sigstop", SIGSTOP, false}};

std::string stop_case_name(const StopWay& way, WindowState state) {
  switch (state) {
    case WindowState::reading: return std::string(way.name) + "WhileReading";
    case WindowState::inactive: return std::string(way.name) + "WhenInactive";
    case WindowState::message_box: return std::string(way.name) + "InAMessageBox";
  }
  return way.name;
}

class StoppedAtTerminal : public TamrelAtTerminal,
                          public ::testing::WithParamInterface<std::tuple<StopWay, WindowState>> {};

// Stopped and brought back with `fg`: while stopped the shell has the
// terminal as it was (no mouse reports typed at its prompt, the normal
// screen, its title); once continued the window takes it again as it was,
// drawn whole, and its keys work.
TEST_P(StoppedAtTerminal, GivesTheTerminalBackAndTakesItAgain) {
  const auto& [way, state] = GetParam();
  start_as_job(Job::shell_foreground);
  ASSERT_TRUE(reach(state));
  const std::vector<std::string> before = trimmed_rows(screen());
  const std::string title = screen().title();
  constexpr std::string_view kPushTitle = "\x1b[22;0t", kPopTitle = "\x1b[23;0t";
  terminal().pty().take_rest_of_output();
  terminal().pty().send_signal(way.signal);
  ASSERT_TRUE(terminal().pty().wait_until_stopped());
  catch_up(terminal());
  if (way.handled) {
    EXPECT_FALSE(screen().alternate_screen()) << screen().dump();
    EXPECT_FALSE(screen().mouse_reported()) << "mouse reports would reach the shell";
    EXPECT_TRUE(screen().cursor_visible());
    EXPECT_TRUE(terminal().pty().take_rest_of_output().ends_with(kPopTitle)) << "the shell's title not given back";
  }
  terminal().pty().bring_to_foreground();
  ASSERT_TRUE(TakesTheTerminalAgain(terminal()));
  if (way.handled) {
    EXPECT_NE(terminal().pty().take_rest_of_output().find(kPushTitle), std::string::npos)
        << "the shell's title not kept for the end";
  }
  EXPECT_TRUE(SameRows(before, screen()));
  EXPECT_EQ(screen().title(), title);
  if (state == WindowState::message_box) {
    ASSERT_TRUE(enter("\r"));
    EXPECT_TRUE(WindowShows(screen(), window_lines(kCommaRows, kCommaResults)));
  }
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(state == WindowState::reading ? 255 : 0)));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StoppedAtTerminal,
    ::testing::Combine(::testing::ValuesIn(kStopWays),
                       ::testing::Values(WindowState::reading, WindowState::inactive, WindowState::message_box)),
    [](const auto& test) { return stop_case_name(std::get<0>(test.param), std::get<1>(test.param)); });

}  // namespace
}  // namespace tamrel_screen
