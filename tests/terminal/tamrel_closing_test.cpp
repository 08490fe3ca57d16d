// tamrel in a terminal: breaking and closing the window, the keys as
// terminals send them, the floating-point stop, a click in two halves and a
// terminal that takes no output; the terminal given back as it was found
// however the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/by_name.hpp"
#include "terminal/tamrel_screen.hpp"

namespace tamrel_screen {
namespace {

// --- breaking and closing -----------------------------------------------------

struct BreakWay {
  const char* name;
  void (*send)(ScreenSession&);
};

void PrintTo(const BreakWay& b, std::ostream* os) { *os << b.name; }

constexpr BreakWay kBreakWays[] = {
    {"CtrlC", [](ScreenSession& t) { t.press_character('c', VTERM_MOD_CTRL); }},
    {"Sigint", [](ScreenSession& t) { t.pty().send_signal(SIGINT); }},
};

class BreakAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<BreakWay> {};

TEST_P(BreakAtTerminal, AtAPromptLeavesTheWindowInactiveWithoutResults) {
  start();
  ASSERT_TRUE(at_second_prompt());
  GetParam().send(terminal());
  ASSERT_TRUE(Settles(terminal())) << "the program should still be running";
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100, "100", kPrompt210})));
  EXPECT_TRUE(TitleIs(screen(), inactive(program_title(TAMREL_PATH))));
  EXPECT_FALSE(screen().cursor_visible());
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(255)));
}

TEST_P(BreakAtTerminal, InTheInactiveWindowDoesNothing) {
  start();
  ASSERT_TRUE(at_sample_results());
  const std::vector<std::string> before = all_rows(screen());
  GetParam().send(terminal());
  ASSERT_TRUE(Settles(terminal())) << "the program should still be running";
  EXPECT_EQ(all_rows(screen()), before) << screen().dump();
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(Ways, BreakAtTerminal, ::testing::ValuesIn(kBreakWays), test_support::ByName());

struct CloseWay {
  const char* name;
  void (*close)(ScreenSession&);
  bool terminal_stays;  // its settings can be read afterwards
};

void PrintTo(const CloseWay& c, std::ostream* os) { *os << c.name; }

// From within the window.
const std::vector<CloseWay> kWindowCloses = {
    {"CtrlQ", [](ScreenSession& t) { t.press_character('q', VTERM_MOD_CTRL); }, true},
    {"AltF4", [](ScreenSession& t) { t.press_key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(4)), VTERM_MOD_ALT); }, true},
    // Where Alt sends Esc before the key.
    {"EscapeThenF4", [](ScreenSession& t) { t.type("\x1b\x1bOS"); }, true},
    {"ClickOnTheCloseBox",
     [](ScreenSession& t) {
       ASSERT_TRUE(t.screen().row_text(0).ends_with("[X]")) << t.screen().dump();
       ASSERT_TRUE(t.click(middle_of(t.screen(), "[X]"))) << "the program takes no mouse reports";
     },
     true},
};

// The session around the window ending.
const std::vector<CloseWay> kSessionEnds = {
    {"Sighup", [](ScreenSession& t) { t.pty().send_signal(SIGHUP); }, true},
    {"Sigterm", [](ScreenSession& t) { t.pty().send_signal(SIGTERM); }, true},
    {"Sigquit", [](ScreenSession& t) { t.pty().send_signal(SIGQUIT); }, true},
    {"TerminalClosed", [](ScreenSession& t) { t.pty().hang_up(); }, false},
};

std::vector<CloseWay> every_close_way() {
  std::vector<CloseWay> ways = kWindowCloses;
  ways.insert(ways.end(), kSessionEnds.begin(), kSessionEnds.end());
  return ways;
}

class ClosingAtTerminal : public TamrelAtTerminal,
                          public ::testing::WithParamInterface<std::tuple<CloseWay, WindowState>> {};

// Closing cuts a read or a message box short, at once, without results;
// closing the inactive window ends the program as a completed run.
TEST_P(ClosingAtTerminal, EndsTheProgram) {
  const auto& [way, state] = GetParam();
  start();
  ASSERT_TRUE(reach(state));
  way.close(terminal());
  if (HasFatalFailure()) return;
  const ProcessEnd expected = ProcessEnd::exited(state == WindowState::inactive ? 0 : 255);
  if (way.terminal_stays) {
    EXPECT_TRUE(ends_restoring(expected));
  } else {
    EXPECT_TRUE(Ends(terminal(), expected));
  }
  if (state != WindowState::inactive) {
    EXPECT_EQ(terminal().pty().output().find("H100"), std::string::npos) << "results written after closing";
  }
}

std::string close_case_name(const CloseWay& way, WindowState state) {
  switch (state) {
    case WindowState::reading: return std::string(way.name) + "WhileReading";
    case WindowState::inactive: return std::string(way.name) + "WhenInactive";
    case WindowState::message_box: return std::string(way.name) + "InAMessageBox";
  }
  return way.name;
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingAtTerminal,
                         ::testing::Combine(::testing::ValuesIn(every_close_way()),
                                            ::testing::Values(WindowState::reading, WindowState::inactive)),
                         [](const auto& test) {
                           return close_case_name(std::get<0>(test.param), std::get<1>(test.param));
                         });

// The window's own ways of closing do not reach it through a modal box.
INSTANTIATE_TEST_SUITE_P(SessionEnds, ClosingAtTerminal,
                         ::testing::Combine(::testing::ValuesIn(kSessionEnds),
                                            ::testing::Values(WindowState::message_box)),
                         [](const auto& test) {
                           return close_case_name(std::get<0>(test.param), std::get<1>(test.param));
                         });

// --- keys as terminals send them ---------------------------------------------------

// Terminals whose descriptions list few of the sequences a keyboard sends.
const char* const kTerms[] = {"xterm-256color", "screen-256color", "linux", "vt100"};

std::string term_case_name(const std::string& term) {
  std::string name;
  for (const char c : term) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

struct Keys {
  const char* name;
  std::string_view bytes;
};

void PrintTo(const Keys& k, std::ostream* os) { *os << k.name; }

// Each consumed whole and ignored, whatever the description lists.
const Keys kIgnoredKeys[] = {
    {"CtrlLeft", "\x1b[1;5D"},
    {"CtrlRight", "\x1b[1;5C"},
    {"ShiftUp", "\x1b[1;2A"},
    {"CtrlF4", "\x1b[1;5S"},
    {"F5", "\x1b[15~"},
    {"AltA",
     "\x1b"
     "a"},
    {"AltEnter", "\x1b\r"},
    {"AltEAcute", "\x1b\xC3\xA9"},
    {"LinuxConsoleF1", "\x1b[[A"},
    {"ShiftThreeWithModifiers", "\x1bO2P"},
    {"UnknownControlSequence", "\x1b[?99;1x"},
};

using TermAndKeys = std::tuple<const char*, Keys>;

std::string term_and_keys_name(const ::testing::TestParamInfo<TermAndKeys>& test) {
  return term_case_name(std::get<0>(test.param)) + std::get<1>(test.param).name;
}

class KeysAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<TermAndKeys> {};

TEST_P(KeysAtTerminal, AreIgnoredAtAPrompt) {
  const auto& [term, keys] = GetParam();
  start_in(environment_with_term(term));
  ASSERT_TRUE(at_first_prompt());
  ASSERT_TRUE(enter(keys.bytes));
  ASSERT_TRUE(enter("100\r"));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100, "100", kPrompt210})));
  EXPECT_EQ(screen().cursor(), (ScreenPosition{kFirstWindowRow + 11, 0})) << screen().dump();
  press_close_key();
  EXPECT_TRUE(Ends(terminal(), ProcessEnd::exited(255)));
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

INSTANTIATE_TEST_SUITE_P(Terms, KeysAtTerminal,
                         ::testing::Combine(::testing::ValuesIn(kTerms), ::testing::ValuesIn(kIgnoredKeys)),
                         term_and_keys_name);

// Alt+F4 with or without other modifiers, as terminals encode it.
const Keys kAltF4Encodings[] = {
    {"Xterm", "\x1b[1;3S"},          {"XtermWithCtrl", "\x1b[1;7S"},        {"XtermWithShift", "\x1b[1;4S"},
    {"Vt220Numbered", "\x1b[14;3~"}, {"EscapeThenVt220F4", "\x1b\x1b[14~"}, {"EscapeThenF4", "\x1b\x1bOS"},
};

class AltF4AtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<TermAndKeys> {};

TEST_P(AltF4AtTerminal, ClosesTheWindow) {
  const auto& [term, keys] = GetParam();
  start_in(environment_with_term(term));
  ASSERT_TRUE(at_second_prompt());
  terminal().type(keys.bytes);
  EXPECT_TRUE(Ends(terminal(), ProcessEnd::exited(255)));
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

INSTANTIATE_TEST_SUITE_P(Terms, AltF4AtTerminal,
                         ::testing::Combine(::testing::ValuesIn(kTerms), ::testing::ValuesIn(kAltF4Encodings)),
                         term_and_keys_name);

// One byte that is no UTF-8 among many that came together.
TEST_F(TamrelAtTerminal, DropsAnInvalidByteAloneAndKeepsTheRestOfTheBurst) {
  start();
  ASSERT_TRUE(at_first_prompt());
  const std::string digits = "1" + std::string(62, '0');
  ASSERT_TRUE(enter("1\xFF" + std::string(62, '0') + "\r"));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100, digits, kPrompt210})));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(255)));
}

// --- the floating-point stop ----------------------------------------------------

// H(0.4): the logarithm meets zero, and the substitute value overflows.
TEST_F(TamrelAtTerminal, FloatingPointStopEndsWithoutTheEndStep) {
  const std::string title = program_title(DIRECT_H_CALL_PATH);
  start(DIRECT_H_CALL_PATH);
  ASSERT_TRUE(ScreenShows(terminal(), "log10: SING error"));
  ASSERT_TRUE(Settles(terminal()));
  MessageBox box;
  ASSERT_TRUE(ShowsMessageBox(screen(), "direct_h_call", "log10: SING error", &box));
  EXPECT_TRUE(WindowShows(screen(), {"H(0.4)"}, box.area));
  EXPECT_TRUE(TitleIs(screen(), title));
  ASSERT_TRUE(enter("\r"));
  ASSERT_TRUE(ShowsMessageBox(screen(), "direct_h_call", "Floating Point: Overflow", &box));
  EXPECT_TRUE(TitleIs(screen(), title));
  terminal().type("\r");
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(3)));
  for (const std::string& shown : screen().titles()) EXPECT_FALSE(shown.starts_with("(Inactive")) << shown;
}

// The run has stopped once the stop's box is up: the session going away
// meanwhile ends it as the stop does.
class SessionEndAtTheStop : public TamrelAtTerminal, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(SessionEndAtTheStop, EndsWithTheStopStatus) {
  start(DIRECT_H_CALL_PATH);
  ASSERT_TRUE(ScreenShows(terminal(), "log10: SING error"));
  ASSERT_TRUE(enter("\r"));
  ASSERT_TRUE(ShowsMessageBox(screen(), "direct_h_call", "Floating Point: Overflow"));
  GetParam().close(terminal());
  if (GetParam().terminal_stays) {
    EXPECT_TRUE(ends_restoring(ProcessEnd::exited(3)));
  } else {
    EXPECT_TRUE(Ends(terminal(), ProcessEnd::exited(3)));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEndAtTheStop, ::testing::ValuesIn(kSessionEnds), test_support::ByName());

// --- a click in two halves -------------------------------------------------------

// The button released a moment after it was pressed, as a hand does it. A
// button of the window acts on the release; the program that ends on it
// has read it, so nothing of the click is left for the shell.
struct SlowClick {
  const char* name;
  const char* program;
  std::string_view pressed_on;    // the text of the button pressed
  std::string_view released_on;   // where the button is let go
  std::optional<ProcessEnd> end;  // none: the program goes on
};

void PrintTo(const SlowClick& c, std::ostream* os) { *os << c.name; }

class SlowClickAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<SlowClick> {};

TEST_P(SlowClickAtTerminal, ActsOnTheReleaseAndLeavesNothingUnread) {
  const SlowClick& click = GetParam();
  start(click.program);
  if (click.program == std::string_view(DIRECT_H_CALL_PATH)) {
    ASSERT_TRUE(ScreenShows(terminal(), "log10: SING error"));
    ASSERT_TRUE(enter("\r"));
    ASSERT_TRUE(ShowsMessageBox(screen(), "direct_h_call", "Floating Point: Overflow"));
  } else {
    ASSERT_TRUE(at_sample_results());
  }
  ASSERT_TRUE(terminal().press_button(middle_of(screen(), click.pressed_on)));
  ASSERT_TRUE(Settles(terminal())) << "it ended on the press";
  ASSERT_TRUE(terminal().release_button(middle_of(screen(), click.released_on)));
  if (click.end) {
    EXPECT_TRUE(ends_restoring(*click.end));
    EXPECT_EQ(terminal().pty().unread_input(), 0u) << "left in the terminal's input for the shell to read";
  } else {
    ASSERT_TRUE(Settles(terminal()));
    press_close_key();
    EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SlowClickAtTerminal,
    ::testing::Values(SlowClick{"CloseBox", TAMREL_PATH, "[X]", "[X]", ProcessEnd::exited(0)},
                      SlowClick{"CloseBoxLetGoElsewhere", TAMREL_PATH, "[X]", "H100", std::nullopt},
                      SlowClick{"OkOfTheStopBox", DIRECT_H_CALL_PATH, kOkButton, kOkButton, ProcessEnd::exited(3)}),
    test_support::ByName());

// --- a terminal that takes no output --------------------------------------------

bool blocked_in_write(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return file >> number && (number == SYS_write || number == SYS_writev);
}

class StalledOutput : public TamrelAtTerminal, public ::testing::WithParamInterface<CloseWay> {};

// Output stopped as Ctrl+S or a terminal that stops reading leaves it: the
// echo of a key cannot get out, and the program waits in that write.
TEST_P(StalledOutput, ClosingEndsTheProgramAtOnce) {
  start();
  ASSERT_TRUE(at_second_prompt());
  const pty_harness::UniqueFd tty = open_terminal_of(terminal().pty().pid());
  ASSERT_TRUE(tty) << std::strerror(errno);
  ASSERT_EQ(::tcflow(tty.get(), TCOOFF), 0) << std::strerror(errno);
  terminal().type("1");
  const bool blocked = terminal().pty().wait_until([&] { return blocked_in_write(terminal().pty().pid()); });
  if (!blocked) ::tcflow(tty.get(), TCOON);
  ASSERT_TRUE(blocked) << "the echo was written all the same";
  GetParam().close(terminal());
  const std::optional<ProcessEnd> end = terminal().pty().wait_for_end();
  ::tcflow(tty.get(), TCOON);  // for the harness, should the program have left it stopped
  EXPECT_EQ(end, ProcessEnd::exited(255));
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

INSTANTIATE_TEST_SUITE_P(SessionEnds, StalledOutput,
                         ::testing::Values(kSessionEnds[0], kSessionEnds[1], kSessionEnds[2]), test_support::ByName());

}  // namespace
}  // namespace tamrel_screen
