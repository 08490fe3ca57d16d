// tamrel in a terminal, read back from an emulated screen: its window and
// title bar, the dialogue and the message boxes.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/by_name.hpp"
#include "terminal/tamrel_screen.hpp"

namespace tamrel_screen {
namespace {

TEST_F(TamrelAtTerminal, DrawsItsWindowUnderATitleBar) {
  start();
  ASSERT_TRUE(at_first_prompt());
  EXPECT_TRUE(screen().alternate_screen());
  EXPECT_TRUE(TitleIs(screen(), program_title(TAMREL_PATH)));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100})));
  // Window row 9 is screen row 10, as the title bar takes row 0. Column 0 means the entry begins
  // on a line of its own.
  EXPECT_EQ(screen().cursor(), (ScreenPosition{kFirstWindowRow + 9, 0})) << "under the prompt" << screen().dump();
  EXPECT_TRUE(screen().cursor_visible());
}

// --- the dialogue --------------------------------------------------------------

struct Dialogue {
  const char* name;
  // Each entry carries its own ending, "\r" or Ctrl+Z; nothing is added when it is typed. The
  // views point into string literals, which outlive the tests.
  std::vector<std::string_view> entries;  // each typed once the program waits
  // Includes the empty rows before the results, which are expected while a box is still up as
  // well.
  std::vector<std::string> rows;          // the window from the first prompt to the results
  // One message for each box, so two equal messages mean two boxes one after the other; empty when
  // the results follow directly.
  std::vector<std::string_view> boxes;    // the messages, in order
  Results results;
};

// googletest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the bytes of the struct.
void PrintTo(const Dialogue& d, std::ostream* os) { *os << d.name; }

class DialogueAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<Dialogue> {};

// Every box comes up over the window as it was before the results, and is
// confirmed with Enter; the results follow, and the window stays inactive.
TEST_P(DialogueAtTerminal, ShowsTheResultsThenWaitsToBeClosed) {
  const Dialogue& d = GetParam();
  start();
  ASSERT_TRUE(at_first_prompt());
  // enter() waits for the screen to settle after each entry, so a later entry is not typed ahead
  // of its prompt.
  for (const std::string_view entry : d.entries) ASSERT_TRUE(enter(entry));
  for (const std::string_view message : d.boxes) {
    MessageBox box;
    ASSERT_TRUE(ShowsMessageBox(screen(), "tamrel", message, &box));
    // Compared without results, and WindowShows wants blank rows below the given lines, so this
    // also proves that no result is drawn before the last box is confirmed. The cells under the
    // box are left out.
    EXPECT_TRUE(WindowShows(screen(), window_lines(d.rows), box.area));
    ASSERT_TRUE(enter("\r"));
  }
  EXPECT_TRUE(ShowsNoMessageBox(screen()));
  EXPECT_TRUE(WindowShows(screen(), window_lines(d.rows, d.results)));
  EXPECT_TRUE(TitleIs(screen(), inactive(program_title(TAMREL_PATH))));
  EXPECT_FALSE(screen().cursor_visible()) << "the inactive window keeps its caret";
  press_close_key();
  // The window is inactive by now, and closing it then ends the program with 0.
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

// With "100 10" the second number is already waiting at the second prompt, so no entry is echoed
// under it. Ctrl+Z ends the input without a new line, which is why the second prompt follows "12"
// on the same row. Both forms of Backspace turn "1000" into "100". "abc" leaves both reads without
// a number, hence two boxes. 1e39 lies beyond the largest float, about 3.4e38, and gives an
// overflow message in place of the domain error, with results that are still numbers.
INSTANTIATE_TEST_SUITE_P(
    Entries, DialogueAtTerminal,
    ::testing::Values(
        Dialogue{
            "OneAtEachPrompt", {"100\r", "10\r"}, {kPrompt100, "100", kPrompt210, "10", "", ""}, {}, kSampleResults},
        Dialogue{"BothOnOneLine", {"100 10\r"}, {kPrompt100, "100 10", kPrompt210, "", ""}, {}, kSampleResults},
        Dialogue{"EmptyLinesSkipped",
                 {"\r", "100\r", "\r", "10\r"},
                 {kPrompt100, "", "100", kPrompt210, "", "10", "", ""},
                 {},
                 kSampleResults},
        Dialogue{"BackspaceAsDel",
                 {"1000\x7f\r", "10\r"},
                 {kPrompt100, "100", kPrompt210, "10", "", ""},
                 {},
                 kSampleResults},
        Dialogue{"BackspaceAsCtrlH",
                 {"1000\b\r", "10\r"},
                 {kPrompt100, "100", kPrompt210, "10", "", ""},
                 {},
                 kSampleResults},
        // The second number ends at the comma, where the read fails.
        Dialogue{"CommaInTheFirstEntry", {"3,5\r"}, kCommaRows, {kDomainError}, kCommaResults},
        Dialogue{
            "Letters", {"abc\r"}, {kPrompt100, "abc", kPrompt210, "", ""}, {kDomainError, kDomainError}, kNoResults},
        Dialogue{"CtrlZFirst", {"\x1a"}, {kPrompt100, kPrompt210, "", ""}, {kDomainError, kDomainError}, kNoResults},
        Dialogue{"CtrlZAfterANumber",
                 {"12\x1a"},
                 {kPrompt100, "12" + kPrompt210, "", ""},
                 {kDomainError},
                 {"190.138885", "-NAN", "-NAN", "-NAN"}},
        Dialogue{
            "ZeroAt100F", {"0\r", "10\r"}, {kPrompt100, "0", kPrompt210, "10", "", ""}, {kDomainError}, kNoResults},
        Dialogue{"NegativeAt210F",
                 {"100\r", "-1\r"},
                 {kPrompt100, "100", kPrompt210, "-1", "", ""},
                 {kDomainError, kDomainError},
                 {"416.386597", "-NAN", "-NAN", "-NAN"}},
        Dialogue{"InfiniteAt100F",
                 {"1e39\r", "10\r"},
                 {kPrompt100, "1e39", kPrompt210, "10", "", ""},
                 {"log10: OVERFLOW error"},
                 {"268335.593750", "268172.156250", "1318433536.000000", "353861785092096.000000"}}),
    test_support::ByName());

// --- the message box ------------------------------------------------------

struct Confirmation {
  const char* name;
  // False when the input could not be delivered, as for a click while the program takes no mouse
  // reports. It is a plain function pointer, so the lambdas in the table cannot capture anything.
  bool (*confirm)(ScreenSession&, const MessageBox&);
};

void PrintTo(const Confirmation& c, std::ostream* os) { *os << c.name; }

// Returns true so that keys fit the same signature as clicks; whether they had an effect is for
// the test to check.
bool type_keys(ScreenSession& terminal, std::string_view keys) {
  terminal.type(keys);
  return true;
}

const Confirmation kConfirmations[] = {
    {"Enter", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "\r"); }},
    {"Space", [](ScreenSession& t, const MessageBox&) { return type_keys(t, " "); }},
    {"Escape", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "\x1b"); }},
    {"ClickOnOk", [](ScreenSession& t, const MessageBox&) { return t.click(middle_of(t.screen(), kOkButton)); }},
    // The window command goes to the modal box, which it confirms.
    {"AltF4",
     [](ScreenSession& t, const MessageBox&) {
       // The macro yields an integer, which C++ does not convert to the enumeration by itself.
       t.press_key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(4)), VTERM_MOD_ALT);
       return true;
     }},
};

class MessageBoxAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<Confirmation> {};

TEST_P(MessageBoxAtTerminal, GoesOnConfirmingAndGivesBackTheWindowUnderIt) {
  start();
  ASSERT_TRUE(at_message_box());
  MessageBox box;
  // at_message_box() has checked the same box already; this call is for its area, which is needed
  // once the box is gone.
  ASSERT_TRUE(ShowsMessageBox(screen(), "tamrel", kDomainError, &box));
  EXPECT_FALSE(screen().cursor_visible()) << "the caret shows through the box";
  ASSERT_TRUE(GetParam().confirm(terminal(), box)) << "the program takes no mouse reports" << screen().dump();
  // The confirmations send their input without waiting, so the screen must settle before it is
  // read.
  ASSERT_TRUE(Settles(terminal()));

  EXPECT_TRUE(ShowsNoMessageBox(screen()));
  EXPECT_TRUE(WindowShows(screen(), window_lines(kCommaRows, kCommaResults)));
  for (int row = box.area.top_left.row; row <= box.area.bottom_right.row; ++row) {
    for (int column = box.area.top_left.column; column <= box.area.bottom_right.column; ++column) {
      // WindowShows compares characters alone, so a blank still in the box's colours would pass
      // there. The ASSERT stops at the first such cell instead of reporting one failure for each.
      ASSERT_EQ(screen().cell({row, column}).look, pty_harness::CellLook{})
          << "a cell under the box keeps the box's look at row " << row << ", column " << column << screen().dump();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Confirmations, MessageBoxAtTerminal, ::testing::ValuesIn(kConfirmations),
                         test_support::ByName());

// What does not confirm the box leaves it and the window as they are; the
// run goes on once the box is confirmed, as if nothing had come.
struct IgnoredInBox {
  const char* name;
  // Gets the box too, for input aimed at a place relative to its border.
  bool (*send)(ScreenSession&, const MessageBox&);
};

void PrintTo(const IgnoredInBox& i, std::ostream* os) { *os << i.name; }

// "\x11" is the code of Ctrl+Q, the close key, which must not close the window from under the box.
// The click on "[X]" asks for the same with the mouse.
const IgnoredInBox kIgnoredInBox[] = {
    {"CtrlC",
     [](ScreenSession& t, const MessageBox&) {
       t.press_character('c', VTERM_MOD_CTRL);
       return true;
     }},
    {"Letter", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "x"); }},
    {"Tab", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "\t"); }},
    {"CloseKey", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "\x11"); }},
    {"ClickOnTheCloseBox", [](ScreenSession& t, const MessageBox&) { return t.click(middle_of(t.screen(), "[X]")); }},
    {"ClickBesideOk",
     [](ScreenSession& t, const MessageBox& box) {
       // The button's row but the first column inside the left border: within the box, beside the
       // button.
       return t.click({middle_of(t.screen(), kOkButton).row, box.area.top_left.column + 1});
     }},
};

class IgnoredInMessageBox : public TamrelAtTerminal, public ::testing::WithParamInterface<IgnoredInBox> {};

TEST_P(IgnoredInMessageBox, LeavesTheBoxUp) {
  start();
  ASSERT_TRUE(at_message_box());
  const std::optional<MessageBox> box = find_message_box(screen());
  // Has to stop the test here, because *box is read below.
  ASSERT_TRUE(box);
  // Taken with the trailing blanks and the title bar, so a character appearing anywhere on the
  // screen is noticed.
  const std::vector<std::string> before = all_rows(screen());
  ASSERT_TRUE(GetParam().send(terminal(), *box)) << "the program takes no mouse reports" << screen().dump();
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_EQ(all_rows(screen()), before) << screen().dump();

  // Enter now has to lead to the usual results. An ignored key that had been kept back would show
  // here, as a stray character or as a window already closed.
  ASSERT_TRUE(enter("\r"));
  EXPECT_TRUE(WindowShows(screen(), window_lines(kCommaRows, kCommaResults)));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(Inputs, IgnoredInMessageBox, ::testing::ValuesIn(kIgnoredInBox), test_support::ByName());

}  // namespace
}  // namespace tamrel_screen
