// The text window model: output, wrapping, scrolling and line input.
#include <gtest/gtest.h>

#include <string>

#include "platform/number_io/entry.hpp"
#include "platform/text_window/text_window.hpp"

namespace {

using text_window::TextWindow;

// Each test drives one TextWindow by hand: write is the program's output, type, backspace, enter
// and end_input are the user's keys, and get hands the input to the program. Output and echoed
// keys share one screen and one cursor, which the tests read back row by row. Typed text can be
// read only after enter or end_input has handed it on. A blank row trims to an empty string,
// because npos + 1 wraps to 0.
std::string trimmed_row(const TextWindow& w, int row) {
  std::string text(w.row_text(row));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// get gives kEnd whenever nothing handed on is left, not just after end_input, so this also stops
// after an entered line.
std::string read_all(TextWindow& w) {
  std::string got;
  for (int c = w.get(); c != number_io::kEnd; c = w.get()) got += static_cast<char>(c);
  return got;
}

void type_text(TextWindow& w, std::string_view text) {
  for (const char c : text) w.type(static_cast<unsigned char>(c));
}

TEST(TextWindow, WrapsAtColumnEightyAndReturnsOnCarriageReturn) {
  TextWindow w("t");
  w.write(std::string(85, 'a'));
  EXPECT_EQ(trimmed_row(w, 0), std::string(80, 'a'));
  EXPECT_EQ(trimmed_row(w, 1), "aaaaa");
  EXPECT_EQ(w.cursor_row(), 1);
  EXPECT_EQ(w.cursor_column(), 5);
  // xyz fills columns 5 to 7; then Q replaces column 0 and leaves the rest of the row standing.
  w.write("xyz\rQ\r\n");
  EXPECT_EQ(trimmed_row(w, 1), "Qaaaaxyz");
  EXPECT_EQ(w.cursor_row(), 2);
  EXPECT_EQ(w.cursor_column(), 0);
}

TEST(TextWindow, ScrollingLosesTheTopLine) {
  TextWindow w("t");
  // 26 lines and the empty one after the last break need 27 rows; the window has 25, so L0 and L1
  // scroll away.
  for (int i = 0; i < 26; ++i) w.write("L" + std::to_string(i) + "\r\n");
  EXPECT_EQ(trimmed_row(w, 0), "L2");
  EXPECT_EQ(trimmed_row(w, 23), "L25");
  EXPECT_EQ(trimmed_row(w, 24), "");
  EXPECT_EQ(w.cursor_row(), 24);
}

TEST(TextWindow, EnterEchoesTheLineAndHandsItOn) {
  TextWindow w("t");
  w.write("prompt:\r\n");
  EXPECT_TRUE(w.needs_line());
  type_text(w, "100 \xBA");
  EXPECT_TRUE(w.needs_line()) << "nothing is handed on before the line ends";
  w.enter();
  EXPECT_EQ(trimmed_row(w, 1), "100 \xBA");
  EXPECT_EQ(w.cursor_row(), 2);
  EXPECT_FALSE(w.needs_line());
  EXPECT_EQ(w.get(), '1');
  w.unget('1');
  EXPECT_EQ(read_all(w), "100 \xBA\n");
  EXPECT_TRUE(w.needs_line());
}

TEST(TextWindow, ControlKeysAreRefused) {
  TextWindow w("t");
  for (const unsigned char c : {'\t', '\x1b', '\x03', '\x7f'}) EXPECT_FALSE(w.type(c)) << int{c};
  EXPECT_TRUE(w.type(0x80));
  EXPECT_EQ(w.cursor_column(), 1);
}

TEST(TextWindow, BackspaceRemovesTheLastCharacterAndBlanksIt) {
  TextWindow w("t");
  w.write("> ");
  type_text(w, "12");
  w.backspace();
  EXPECT_EQ(trimmed_row(w, 0), "> 1");
  EXPECT_EQ(w.cursor_column(), 3);
  w.backspace();
  w.backspace();  // the line is empty: the prompt stays
  EXPECT_EQ(trimmed_row(w, 0), ">");
  EXPECT_EQ(w.cursor_column(), 2);
  w.enter();
  EXPECT_EQ(read_all(w), "\n");
}

TEST(TextWindow, BackspaceFollowsAnEchoThatWrapped) {
  TextWindow w("t");
  w.write(std::string(79, '-'));
  // The a takes column 79, the last of row 0, and the b wraps to row 1, so the second backspace
  // has to step back across the edge.
  type_text(w, "ab");
  EXPECT_EQ(w.cursor_row(), 1);
  w.backspace();
  w.backspace();
  EXPECT_EQ(w.cursor_row(), 0);
  EXPECT_EQ(w.cursor_column(), 79);
  EXPECT_EQ(trimmed_row(w, 0), std::string(79, '-'));
  EXPECT_EQ(trimmed_row(w, 1), "");
}

TEST(TextWindow, CtrlZHandsTheLineOnWithoutLineBreakAndEndsInput) {
  TextWindow w("t");
  type_text(w, "12");
  w.end_input();
  EXPECT_EQ(w.cursor_row(), 0);
  EXPECT_EQ(w.cursor_column(), 2);
  EXPECT_EQ(read_all(w), "12");
  EXPECT_FALSE(w.needs_line()) << "the end of input is for good";
  EXPECT_EQ(w.get(), number_io::kEnd);
  w.write("next");
  EXPECT_EQ(trimmed_row(w, 0), "12next");
}

TEST(TextWindow, AFullLineRefusesMoreCharacters) {
  TextWindow w("t");
  std::size_t taken = 0;
  // The count has to exceed kLineBuffer - 1, or no character would be refused. Enter still finds
  // room for its line break.
  for (int i = 0; i < 600; ++i) taken += w.type('7') ? 1 : 0;
  EXPECT_EQ(taken, TextWindow::kLineBuffer - 1);
  w.enter();
  EXPECT_EQ(read_all(w), std::string(TextWindow::kLineBuffer - 1, '7') + "\n");
}

TEST(TextWindow, EndStepMarksTheTitleOnce) {
  const std::string path(79, 'p');
  TextWindow w(path);
  EXPECT_TRUE(w.active());
  w.end_step();
  w.end_step();
  EXPECT_FALSE(w.active());
  // The long path is kept whole: 10 characters before it and 1 after make 90.
  EXPECT_EQ(w.title(), "(Inactive " + path + ")");
}

}  // namespace
