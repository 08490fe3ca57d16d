// tamrel in terminals of other sizes and kinds: smaller and narrower than
// the window, resized while it runs, too small for a message box, long and
// wide titles, and terminals the window cannot be drawn on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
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

// --- other terminal sizes and titles ------------------------------------------

TEST_F(TamrelAtTerminal, KeepsTheCursorLineInViewInASmallerTerminal) {
  constexpr winsize kSmall{12, 80, 0, 0};
  start(TAMREL_PATH, kSmall);
  // The read waits on the window's row 11, below the 11 rows there is room for.
  ASSERT_TRUE(at_second_prompt());
  const ScreenPosition cursor = screen().cursor();
  ASSERT_TRUE(cursor.row > 0 && cursor.row < kSmall.ws_row) << screen().dump();
  EXPECT_TRUE(screen().cursor_visible());
  EXPECT_EQ(screen().trimmed_row(cursor.row - 1), kPrompt210) << screen().dump();
  EXPECT_TRUE(TitleBarShows(screen(), program_title(TAMREL_PATH)));

  ASSERT_TRUE(enter("10\r"));
  EXPECT_TRUE(screen().shows(kSampleWeightLine)) << screen().dump();
  EXPECT_TRUE(TitleBarShows(screen(), inactive(program_title(TAMREL_PATH))));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

// Longer than the bar has room for beside the close hint, and short enough
// to be kept whole as the title.
TEST_F(TamrelAtTerminal, ShortensALongTitleInTheBarOnly) {
  const LongPathCopy copy(75);
  const std::string title = program_title(copy.path());
  ASSERT_EQ(title.size(), 75u) << title << ": the temporary directory's path is too long for this test";
  start(copy.path());
  ASSERT_TRUE(at_first_prompt());
  EXPECT_TRUE(screen().shows("\u2026")) << screen().dump();
  EXPECT_TRUE(TitleIs(screen(), title));
  ASSERT_TRUE(enter("100\r"));
  ASSERT_TRUE(enter("10\r"));
  EXPECT_TRUE(screen().row_text(0).starts_with(" (Inactive ")) << screen().dump();
  EXPECT_TRUE(TitleIs(screen(), inactive(title)));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

// --- terminals the window cannot be drawn on ---------------------------------

struct Unusable {
  const char* name;
  const char* term;  // nullptr: TERM unset
};

void PrintTo(const Unusable& u, std::ostream* os) { *os << u.name; }

std::vector<std::string> environment_for(const Unusable& u) {
  std::vector<std::string> environment = {"LANG=C.UTF-8", "ESCDELAY=10", "TERMINFO=" + test_terminfo_directory()};
  if (u.term != nullptr) environment.push_back(std::string("TERM=") + u.term);
  return environment;
}

const Unusable kUnusableTerminals[] = {
    {"Dumb", "dumb"},        {"Unknown", "no-such-terminal"},  {"Unset", nullptr},
    {"NoClear", "no-clear"}, {"NoCursorAddressing", "no-cup"}, {"HardCopy", "printer"},
    {"Generic", "generic"},
};

AssertionResult at_first_prompt_on_plain_streams(ScreenSession& t) {
  if (AssertionResult shown = ScreenShows(t, kPrompt100); !shown) return shown;
  return pty_harness::WaitsForInput(t.pty());
}

class PlainAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<Unusable> {};

// Exactly as where ncurses knows no such terminal: the dialogue in the
// terminal's own line mode, and not one control sequence sent.
TEST_P(PlainAtTerminal, RunsTheDialogueOnThePlainStreams) {
  start_in(environment_for(GetParam()));
  ASSERT_TRUE(at_first_prompt_on_plain_streams(terminal()));
  terminal().type("100\r");
  ASSERT_TRUE(ScreenShows(terminal(), kPrompt210));
  terminal().type("10\r");
  EXPECT_TRUE(Ends(terminal(), ProcessEnd::exited(0)));
  EXPECT_TRUE(screen().shows(kBanner[2])) << screen().dump();
  EXPECT_TRUE(screen().shows(kSampleWeightLine)) << screen().dump();
  EXPECT_FALSE(screen().has_used_alternate_screen()) << screen().dump();
  EXPECT_EQ(terminal().pty().output().find('\x1b'), std::string::npos)
      << pty_harness::printable(terminal().pty().output());
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

struct PlainEnding {
  const char* name;
  void (*send)(ScreenSession&);
  int signal_number;
};

void PrintTo(const PlainEnding& e, std::ostream* os) { *os << e.name; }

const PlainEnding kPlainEndings[] = {
    {"CtrlC", [](ScreenSession& t) { t.type("\x03"); }, SIGINT},
    {"Sigterm", [](ScreenSession& t) { t.pty().send_signal(SIGTERM); }, SIGTERM},
    {"Sighup", [](ScreenSession& t) { t.pty().send_signal(SIGHUP); }, SIGHUP},
    {"Sigusr1", [](ScreenSession& t) { t.pty().send_signal(SIGUSR1); }, SIGUSR1},
};

class PlainSignals : public TamrelAtTerminal,
                     public ::testing::WithParamInterface<std::tuple<Unusable, PlainEnding>> {};

// Nothing of the window's signal handling is left on the plain streams.
TEST_P(PlainSignals, EndTheProgramByTheirDefaultAction) {
  const auto& [unusable, ending] = GetParam();
  start_in(environment_for(unusable));
  ASSERT_TRUE(at_first_prompt_on_plain_streams(terminal()));
  ending.send(terminal());
  EXPECT_TRUE(Ends(terminal(), ProcessEnd::signalled(ending.signal_number)));
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

INSTANTIATE_TEST_SUITE_P(Terminals, PlainAtTerminal, ::testing::ValuesIn(kUnusableTerminals), test_support::ByName());

// Whether ncurses rejects the terminal or the program turns it down.
INSTANTIATE_TEST_SUITE_P(Terminals, PlainSignals,
                         ::testing::Combine(::testing::Values(kUnusableTerminals[0], kUnusableTerminals[1]),
                                            ::testing::ValuesIn(kPlainEndings)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) + std::get<1>(test.param).name;
                         });

// Wide characters take two columns each: the title is measured in columns.
TEST_F(TamrelAtTerminal, MeasuresATitleOfWideCharactersInColumns) {
  constexpr std::size_t kLongestTitle = 79;          // bytes of the path
  const LongPathCopy copy(kLongestTitle, "\u6570");  // three bytes and two columns each
  const std::string title = program_title(copy.path());
  start(copy.path());
  ASSERT_TRUE(at_second_prompt());
  EXPECT_TRUE(TitleIs(screen(), title));
  ASSERT_TRUE(enter("10\r"));
  EXPECT_TRUE(TitleIs(screen(), inactive(title)));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

// --- terminals narrower than the window ------------------------------------------

// The view scrolled sideways, and a prompt's line started at its first column.
TEST_F(TamrelAtTerminal, TypingBringsTheLineBeingTypedIntoView) {
  constexpr winsize kNarrow{26, 40, 0, 0};
  start(TAMREL_PATH, kNarrow);
  ASSERT_TRUE(Settles(terminal()));
  terminal().press_key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(Settles(terminal()));
  ASSERT_TRUE(enter("1"));
  const int row = kFirstWindowRow + 9;
  EXPECT_EQ(screen().cell({row, 0}).text, "1") << screen().dump();
  EXPECT_EQ(screen().cursor(), (ScreenPosition{row, 1})) << screen().dump();
  // Past the view's width: the end of the line up to the caret, next to
  // the last column, which is the right marker's.
  ASSERT_TRUE(enter(std::string(45, '0')));
  EXPECT_EQ(screen().cursor(), (ScreenPosition{row, 38})) << screen().dump();
  EXPECT_EQ(screen().text({row, 1}, 37), std::string(37, '0')) << screen().dump();
}

constexpr std::string_view kRightMarker = ">";
constexpr std::string_view kLeftMarker = "<";

bool is_marker(const ScreenCell& cell, std::string_view marker) { return cell.text == marker && cell.look.reverse; }

// Where the window's text goes on beyond the view, its edge says so.
TEST_F(TamrelAtTerminal, MarksRowsThatGoOnBeyondTheView) {
  constexpr winsize kNarrow{26, 60, 0, 0};
  start(TAMREL_PATH, kNarrow);
  ASSERT_TRUE(Settles(terminal()));
  ASSERT_TRUE(enter("1e39\r"));
  ASSERT_TRUE(enter("10\r"));
  ASSERT_TRUE(enter("\r"));  // the OVERFLOW box
  const std::optional<ScreenPosition> weight = screen().find(" The mean molecular weight");
  ASSERT_TRUE(weight) << screen().dump();
  const std::optional<ScreenPosition> h100 = screen().find(" H100 = 268335.593750");
  ASSERT_TRUE(h100) << screen().dump();
  EXPECT_EQ(screen().text({weight->row, 0}, 59), " The mean molecular weight of the petroleum oil is 35386178");
  EXPECT_TRUE(is_marker(screen().cell({weight->row, 59}), kRightMarker)) << screen().dump();
  EXPECT_TRUE(is_marker(screen().cell({kFirstWindowRow, 59}), kRightMarker)) << "the banner" << screen().dump();
  EXPECT_EQ(screen().cell({h100->row, 59}).text, " ") << "a row that ends in view" << screen().dump();

  terminal().press_key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_TRUE(is_marker(screen().cell({weight->row, 0}), kLeftMarker)) << screen().dump();
  EXPECT_EQ(screen().text({weight->row, 1}, 58), "n molecular weight of the petroleum oil is 353861785092096")
      << screen().dump();
  EXPECT_TRUE(is_marker(screen().cell({weight->row, 59}), kRightMarker)) << screen().dump();
  terminal().press_key(VTERM_KEY_END);
  for (int i = 0; i < 4; ++i) terminal().press_key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_EQ(screen().text({weight->row, 1}, 57), "ight of the petroleum oil is 353861785092096.000000 g/mol")
      << "scrolled to the end, nothing is left to the right" << screen().dump();
  EXPECT_EQ(screen().cell({weight->row, 59}).text, " ") << screen().dump();
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

// The terminal made narrower while a read waits: the window is drawn again
// at the new size, with its markers. (The emulated screen keeps its size;
// what the program draws fills its left part.)
TEST_F(TamrelAtTerminal, DrawsItselfAgainWhenTheTerminalIsResized) {
  start();
  ASSERT_TRUE(at_first_prompt());
  const pty_harness::UniqueFd tty = open_terminal_of(terminal().pty().pid());
  ASSERT_TRUE(tty) << std::strerror(errno);
  const winsize narrower{26, 60, 0, 0};
  ASSERT_EQ(::ioctl(tty.get(), TIOCSWINSZ, &narrower), 0) << std::strerror(errno);
  ASSERT_TRUE(ScreenShows(terminal(), "the title bar 60 columns wide", [](const VtermScreen& s) {
    return s.text({0, 60 - static_cast<int>(kCloseHint.size())}, static_cast<int>(kCloseHint.size())) == kCloseHint;
  }));
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_TRUE(is_marker(screen().cell({kFirstWindowRow + 8, 59}), kRightMarker)) << "the prompt" << screen().dump();
  ASSERT_TRUE(enter("100\r"));
  EXPECT_EQ(screen().trimmed_row(kFirstWindowRow + 9), "100") << screen().dump();
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(255)));
}

// --- the terminal's size changing -------------------------------------------------

// A shrink keeps the title bar on the first row and the cursor's row in
// view, the rows above it as the window has them; growing back shows the
// window as before. The terminal keeps what it showed as it likes (libvterm
// scrolls the lines above the cursor away, as xterm does): the program
// draws the whole screen anew.
struct Resize {
  const char* name;
  winsize start;
  winsize smaller;
  WindowState state;
};

void PrintTo(const Resize& r, std::ostream* os) { *os << r.name; }

const std::vector<std::string> kSampleWindow =
    window_lines({kPrompt100, "100", kPrompt210, "10", "", ""}, kSampleResults);

class ResizedTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<Resize> {};

TEST_P(ResizedTerminal, ShowsTheWholeWindowAtEachSize) {
  const Resize& resize = GetParam();
  start(TAMREL_PATH, resize.start);
  ASSERT_TRUE(resize.state == WindowState::reading ? at_first_prompt() : reach(resize.state));
  const std::vector<std::string> before = trimmed_rows(screen());
  terminal().resize(resize.smaller);
  ASSERT_TRUE(Settles(terminal()));
  const std::string title = program_title(TAMREL_PATH);
  EXPECT_TRUE(TitleBarShows(screen(), resize.state == WindowState::inactive ? inactive(title) : title));
  if (resize.state == WindowState::message_box) {
    EXPECT_TRUE(find_message_box(screen())) << "no whole frame" << screen().dump();
  } else {
    const std::vector<std::string> lines =
        resize.state == WindowState::reading ? window_lines({kPrompt100}) : kSampleWindow;
    const int in_view = resize.smaller.ws_row - kFirstWindowRow;
    const int top = static_cast<int>(lines.size()) + 1 - in_view;  // the cursor's row last
    EXPECT_TRUE(WindowShows(screen(), std::vector<std::string>(lines.begin() + top, lines.end())));
    if (resize.state == WindowState::reading) {
      EXPECT_EQ(screen().cursor(), (ScreenPosition{resize.smaller.ws_row - 1, 0})) << screen().dump();
    }
  }
  terminal().resize(resize.start);
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_TRUE(SameRows(before, screen()));
  switch (resize.state) {
    case WindowState::message_box:
      ASSERT_TRUE(enter("\r"));
      EXPECT_TRUE(WindowShows(screen(), window_lines(kCommaRows, kCommaResults)));
      break;
    case WindowState::reading:
      ASSERT_TRUE(enter("100\r"));
      ASSERT_TRUE(enter("10\r"));
      EXPECT_TRUE(WindowShows(screen(), kSampleWindow));
      break;
    case WindowState::inactive: break;
  }
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizedTerminal,
    ::testing::Values(
        Resize{"ShorterAndBack", {30, 80, 0, 0}, {10, 80, 0, 0}, WindowState::reading},
        Resize{"ShorterAndBackWhenInactive", {30, 80, 0, 0}, {10, 80, 0, 0}, WindowState::inactive},
        Resize{"NarrowerAndShorterAndBackWithABox", {40, 80, 0, 0}, {15, 60, 0, 0}, WindowState::message_box}),
    test_support::ByName());

// --- message boxes on small terminals ----------------------------------------------

class BoxOnASmallTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<winsize> {};

// The frame stays whole, and all it holds stays inside it.
TEST_P(BoxOnASmallTerminal, KeepsItsFrameAndItsTextInside) {
  start(TAMREL_PATH, GetParam());
  ASSERT_TRUE(Settles(terminal()));
  ASSERT_TRUE(enter("3,5\r"));
  const std::optional<MessageBox> box = find_message_box(screen());
  ASSERT_TRUE(box) << "no whole frame" << screen().dump();
  EXPECT_TRUE(has_line_with(*box, "log10")) << screen().dump();
  if (GetParam().ws_col >= 20 && GetParam().ws_row >= 6) {
    EXPECT_TRUE(has_line_with(*box, "STOP")) << screen().dump();
    EXPECT_TRUE(has_stop_icon(screen(), *box)) << screen().dump();
    EXPECT_TRUE(has_line_with(*box, kOkButton)) << screen().dump();
    EXPECT_EQ(box->caption, "tamrel") << screen().dump();
  }
  ASSERT_TRUE(enter("\r"));
  EXPECT_TRUE(ShowsNoMessageBox(screen()));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoxOnASmallTerminal,
                         ::testing::Values(winsize{6, 20, 0, 0}, winsize{5, 14, 0, 0}, winsize{4, 10, 0, 0}),
                         [](const auto& test) {
                           return std::to_string(test.param.ws_col) + "x" + std::to_string(test.param.ws_row);
                         });

}  // namespace
}  // namespace tamrel_screen
