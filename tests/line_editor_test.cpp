// Line input as every view takes it: the events its host's keys make, and
// what each does to the window's line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "platform/text/end_of_input.hpp"
#include "platform/text_window/line_editor.hpp"

namespace text_window {

// It has to stand in LineStep's own namespace: GoogleTest finds PrintTo by argument-dependent
// lookup, and without it a failure would not name the step.
void PrintTo(LineStep step, std::ostream* os) {
  // Indexed by the enumerator's value, so the names must keep LineStep's order, and a new step
  // needs a name here or the lookup runs past the array.
  constexpr const char* kNames[] = {"typing", "line_ready", "break_key", "other"};
  *os << kNames[static_cast<int>(step)];
}

}  // namespace text_window

namespace {

using text_window::Event;
using text_window::LineStep;
using text_window::TextWindow;

struct Edit {
  const char* name;
  // Each char is widened to char32_t as it stands, so this text has to be ASCII; where char is
  // signed, a byte such as 0x80 would become a huge code.
  std::string_view typed;  // typed first, a character at a time
  Event event;
  LineStep step;
  std::string_view echo;   // the first row afterwards, in Windows ANSI
  std::string_view reads;  // what the program can read afterwards; "<end>" once the input has ended
};

Event character(char32_t c) { return text_window::character_event(c); }
Event control(char32_t code) { return text_window::line_control_event(code); }

// The window starts empty for every row. Characters and control codes go through different
// constructors, so one code can act in two ways: 0x7F as a character is accepted and leaves "1",
// while control code 8 turns "12" into "1".
const Edit kEdits[] = {
    {"Letter", "1", character('2'), LineStep::typing, "12", ""},
    {"EuroSign", "", character(U'\u20AC'), LineStep::typing, "\x80", ""},
    {"MasculineOrdinal", "", character(U'\u00BA'), LineStep::typing, "\xBA", ""},
    {"NoWindowsAnsiCode", "1", character(U'\u4E2D'), LineStep::other, "1", ""},
    {"SurrogateHalf", "1", character(0xD83D), LineStep::other, "1", ""},
    {"TabAsCharacter", "1", character('\t'), LineStep::other, "1", ""},
    {"DeleteAsCharacter", "1", character(0x7F), LineStep::typing, "1", ""},
    {"Backspace", "12", control(8), LineStep::typing, "1", ""},
    {"BackspaceOnEmptyLine", "", control(8), LineStep::typing, "", ""},
    {"Enter", "12", control('\r'), LineStep::line_ready, "12", "12\n"},
    {"EnterOnEmptyLine", "", control('\r'), LineStep::line_ready, "", "\n"},
    {"CtrlZ", "12", control(26), LineStep::line_ready, "12", "12<end>"},
    {"CtrlZOnEmptyLine", "", control(26), LineStep::line_ready, "", "<end>"},
    {"CtrlC", "12", control(3), LineStep::break_key, "12", ""},
    {"CtrlBreak", "12", {Event::break_key}, LineStep::break_key, "12", ""},
    {"OtherControlCode", "12", control(17), LineStep::other, "12", ""},
    {"LineFeed", "12", control('\n'), LineStep::other, "12", ""},
    {"Close", "12", {Event::close}, LineStep::other, "12", ""},
    {"Scroll", "12", {Event::scroll}, LineStep::other, "12", ""},
};

std::string first_row(const TextWindow& w) {
  std::string text(w.row_text(0));
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty. A
  // trailing blank in the echo cannot be seen this way.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string what_the_program_reads(TextWindow& w) {
  std::string got;
  // An unfinished line counts as nothing to read, which is why Ctrl+C after "12" reads "". Ctrl+Z
  // after "12" gives '1', '2', then kEnd, hence "12<end>".
  while (!w.needs_line()) {
    const int c = w.get();
    if (c == text::kEnd) return got + "<end>";
    got += static_cast<char>(c);
  }
  return got;
}

TEST(LineEditor, EachEventEditsTheLine) {
  for (const Edit& e : kEdits) {
    SCOPED_TRACE(::testing::Message() << e.name << ": typed \"" << e.typed << "\", then the event");
    TextWindow w("t");
    // A fatal check, since the event would otherwise be judged on a line that is not the one the
    // row describes.
    for (const char c : e.typed) ASSERT_EQ(text_window::edit_line(w, character(c)), LineStep::typing);
    EXPECT_EQ(text_window::edit_line(w, e.event), e.step);
    EXPECT_EQ(first_row(w), e.echo);
    // Read last, because this takes the line out of the window's input.
    EXPECT_EQ(what_the_program_reads(w), e.reads);
  }
}

}  // namespace
