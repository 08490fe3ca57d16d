// What each decoded key means to tamrel's window.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/text/key_decoder.hpp"
#include "platform/text_window/window_events.hpp"
#include "support/by_name.hpp"

namespace {

using text::Key;
using text_window::Event;
using text_window::Scroll;

Key character(char32_t c, unsigned modifiers = 0) { return Key::of_character(c, modifiers); }
Key control(char32_t code, unsigned modifiers = 0) { return Key::of_control(code, modifiers); }
// The number tells the F keys apart, 4 for F4; named keys such as Up leave it at 0.
Key function(Key::Name name, unsigned modifiers, int number = 0) { return Key::of_function(name, modifiers, number); }
Key mouse(unsigned button, bool pressed, int row = 0, int column = 0) {
  return Key::of_mouse({button, pressed, row, column});
}

// One row of the table: a key and the event it must become. An expected event may stop after its
// kind, because the test compares the remaining fields only for characters, scrolls and clicks.
struct Meaning {
  const char* name;
  Key key;
  Event expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Meaning;
// without it a failure would dump the parameter's raw bytes.
void PrintTo(const Meaning& m, std::ostream* os) { *os << m.name; }

constexpr unsigned kAlt = Key::kAlt, kControl = Key::kControl, kShift = Key::kShift;

// Control codes follow the alphabet: Ctrl+C is 3, Ctrl+Q 17, Ctrl+Z 26. The euro sign is U+20AC
// but has the Windows-1252 code 0x80, and that byte is what the event carries; a character without
// such a code is ignored. Alt+F4 counts with Ctrl and Shift held as well, while Ctrl+F4 does not.
// In mouse rows 16 is the left button with Ctrl, 32 a drag with it, and 64 and 65 the wheel. A
// release of button 3 does not say which button it was, so it counts as the left one's. Scroll::up
// in click and release rows only fills the place before row and column.
const Meaning kMeanings[] = {
    {"Letter", character('a'), {Event::character, 'a'}},
    {"EuroSign", character(U'\u20AC'), {Event::character, 0x80}},
    {"NoWindowsAnsiCode", character(U'\u4E2D'), {Event::ignored}},
    {"AltLetter", character('a', kAlt), {Event::ignored}},
    {"Enter", control('\r'), {Event::enter}},
    {"LineFeed", control('\n'), {Event::enter}},
    {"AltEnter", control('\r', kAlt), {Event::ignored}},
    {"CtrlC", control(3), {Event::break_key}},
    {"CtrlQ", control(17), {Event::close}},
    {"CtrlZ", control(26), {Event::end_of_input}},
    {"Delete", control(127), {Event::backspace}},
    {"CtrlH", control(8), {Event::backspace}},
    {"Escape", control(27), {Event::escape}},
    {"EscapeEscape", control(27, kAlt), {Event::ignored}},
    {"Tab", control('\t'), {Event::ignored}},
    {"AltF4", function(Key::Name::f, kAlt, 4), {Event::alt_f4}},
    {"CtrlAltShiftF4", function(Key::Name::f, kAlt | kControl | kShift, 4), {Event::alt_f4}},
    {"CtrlF4", function(Key::Name::f, kControl, 4), {Event::ignored}},
    {"F4", function(Key::Name::f, 0, 4), {Event::ignored}},
    {"AltF3", function(Key::Name::f, kAlt, 3), {Event::ignored}},
    {"Up", function(Key::Name::up, 0), {Event::scroll, 0, Scroll::up}},
    {"PageDown", function(Key::Name::page_down, 0), {Event::scroll, 0, Scroll::page_down}},
    {"End", function(Key::Name::end, 0), {Event::scroll, 0, Scroll::end}},
    {"CtrlLeft", function(Key::Name::left, kControl), {Event::ignored}},
    {"ShiftUp", function(Key::Name::up, kShift), {Event::ignored}},
    {"Insert", function(Key::Name::insert, 0), {Event::ignored}},
    {"LeftButtonPressed", mouse(0, true, 3, 7), {Event::click, 0, Scroll::up, 3, 7}},
    {"LeftButtonWithCtrl", mouse(16, true, 0, 79), {Event::click, 0, Scroll::up, 0, 79}},
    {"LeftButtonReleased", mouse(0, false, 3, 7), {Event::release, 0, Scroll::up, 3, 7}},
    {"AnyButtonReleasedInX10", mouse(3, false, 0, 78), {Event::release, 0, Scroll::up, 0, 78}},
    {"RightButtonReleased", mouse(2, false, 3, 7), {Event::ignored}},
    {"RightButton", mouse(2, true), {Event::ignored}},
    {"DragWithLeftButton", mouse(32, true), {Event::ignored}},
    {"WheelUp", mouse(64, true), {Event::scroll, 0, Scroll::up}},
    {"WheelDown", mouse(65, true), {Event::scroll, 0, Scroll::down}},
    {"OtherSequence", Key{}, {Event::ignored}},
    {"InputEnded", Key{Key::Kind::end}, {Event::terminal_gone}},
};

class KeyMeaning : public ::testing::TestWithParam<Meaning> {};

TEST_P(KeyMeaning, IsTheWindowsEvent) {
  const Event got = text_window::event_for(GetParam().key);
  const Event& expected = GetParam().expected;
  EXPECT_EQ(got.kind, expected.kind);
  // The kind decides which fields mean something, so each is compared under its own kind: a byte
  // for a character, a direction for a scroll, a cell for a click.
  if (expected.kind == Event::character) {
    EXPECT_EQ(got.byte, expected.byte);
  }
  if (expected.kind == Event::scroll) {
    EXPECT_EQ(got.direction, expected.direction);
  }
  if (expected.kind == Event::click) {
    EXPECT_EQ(got.row, expected.row);
    EXPECT_EQ(got.column, expected.column);
  }
}

// GoogleTest requires the names that ByName gives to be unique within the suite and made of
// letters, digits and underscores, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMeaning, ::testing::ValuesIn(kMeanings), test_support::ByName());

// In a view with a selection of its own, Ctrl+C copies while text is
// selected; with nothing selected it is the break key still, and the other
// keys of line input mean what they always do.
TEST(LineControlWithSelection, CtrlCCopiesOnlyWhileTextIsSelected) {
  // Code 3 appears once with a selection and once without, since it is the one whose meaning must
  // change. Enter, backspace and end of input are tried with text selected to show that the
  // selection leaves them alone, and code 1 shows that an unused control code stays ignored.
  struct Case {
    char32_t code;
    bool selected;
    Event::Kind kind;
  } const cases[] = {
      {3, true, Event::copy},      {3, false, Event::break_key},    {'\r', true, Event::enter},
      {8, true, Event::backspace}, {26, true, Event::end_of_input}, {1, true, Event::ignored},
  };
  for (const Case& c : cases) {
    // The code is cast to int for the message because a char32_t cannot be streamed to a narrow
    // stream in C++20.
    EXPECT_EQ(text_window::line_control_event(c.code, c.selected).kind, c.kind)
        << static_cast<int>(c.code) << (c.selected ? " with" : " without") << " a selection";
  }
}

}  // namespace
