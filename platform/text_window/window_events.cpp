#include "platform/text_window/window_events.hpp"

#include "platform/text/code_pages.hpp"
#include "platform/text/end_of_input.hpp"

namespace text_window {
namespace {

using text::Key;

// The control codes of line input, with text::kCtrlZ.
constexpr char32_t kCtrlC = 3;
constexpr char32_t kBackspace = 8;
constexpr char32_t kEnter = '\r';

// A terminal's own: its Backspace key sends DEL on most systems, and Ctrl+J
// (LF) ends a line as Enter does.
constexpr char32_t kLineFeed = '\n';
constexpr char32_t kEscape = 27;
constexpr char32_t kDelete = 127;

Event control_event(char32_t code) {
  switch (code) {
    case kCloseKey: return {Event::close};
    case kDelete: return {Event::backspace};
    case kLineFeed: return {Event::enter};
    case kEscape: return {Event::escape};
    default: return line_control_event(code);
  }
}

Event scroll_event(Scroll s) { return {Event::scroll, 0, s}; }

// F4 with Alt is the window's command, whatever else is held with it.
Event function_event(const Key& key) {
  if (key.is_function(Key::Name::f, 4) && (key.modifiers & Key::kAlt) != 0) return {Event::alt_f4};
  if (key.modifiers != 0) return {Event::ignored};
  switch (key.name) {
    case Key::Name::up: return scroll_event(Scroll::up);
    case Key::Name::down: return scroll_event(Scroll::down);
    case Key::Name::left: return scroll_event(Scroll::left);
    case Key::Name::right: return scroll_event(Scroll::right);
    case Key::Name::page_up: return scroll_event(Scroll::page_up);
    case Key::Name::page_down: return scroll_event(Scroll::page_down);
    case Key::Name::home: return scroll_event(Scroll::home);
    case Key::Name::end: return scroll_event(Scroll::end);
    default: return {Event::ignored};
  }
}

// The left button and the wheel, held keys aside; motion means nothing. A
// release of the left button is an event of its own: a button of the window
// acts on it, so that the release never outlives the program for the shell
// to read. The oldest reports (X10) say 3 for the release of any button.
Event mouse_event(const Key::Mouse& m) {
  constexpr unsigned kHeldKeys = 4 | 8 | 16;
  constexpr unsigned kMotion = 32;
  constexpr unsigned kWheelUp = 64, kWheelDown = 65;
  constexpr unsigned kAnyButtonReleased = 3;
  const unsigned button = m.button & ~kHeldKeys;
  if ((button & kMotion) != 0) return {Event::ignored};
  if (!m.pressed) {
    if (button != 0 && button != kAnyButtonReleased) return {Event::ignored};
    return {Event::release, 0, Scroll::up, m.row, m.column};
  }
  if (button == kWheelUp) return scroll_event(Scroll::up);
  if (button == kWheelDown) return scroll_event(Scroll::down);
  if (button == 0) return {Event::click, 0, Scroll::up, m.row, m.column};
  return {Event::ignored};
}

}  // namespace

Event event_for(const Key& key) {
  switch (key.kind) {
    case Key::Kind::end: return {Event::terminal_gone};
    case Key::Kind::character: return key.modifiers == 0 ? character_event(key.character) : Event{Event::ignored};
    case Key::Kind::control: return key.modifiers == 0 ? control_event(key.character) : Event{Event::ignored};
    case Key::Kind::function: return function_event(key);
    case Key::Kind::mouse: return mouse_event(key.mouse);
    case Key::Kind::interrupted:
    case Key::Kind::other: break;
  }
  return {Event::ignored};
}

Event character_event(char32_t c) {
  const int byte = text::cp1252_byte_for(c);
  if (byte < 0x20) return {Event::ignored};  // no Windows ANSI code for it
  return {Event::character, static_cast<unsigned char>(byte)};
}

Event line_control_event(char32_t code) {
  switch (code) {
    case kCtrlC: return {Event::break_key};
    case kBackspace: return {Event::backspace};
    case kEnter: return {Event::enter};
    case text::kCtrlZ: return {Event::end_of_input};
    default: return {Event::ignored};
  }
}

Event line_control_event(char32_t code, bool text_selected) {
  if (code == kCtrlC && text_selected) return {Event::copy};
  return line_control_event(code);
}

}  // namespace text_window
