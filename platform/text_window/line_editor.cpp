/*
 * Applies one event to the window's pending line and tells the caller whether its read goes on;
 * break_key and unlisted kinds leave the window untouched.
 */
#include "platform/text_window/line_editor.hpp"

namespace text_window {

LineStep edit_line(TextWindow& window, const Event& event) {
  switch (event.kind) {
    case Event::character: window.type(event.byte); return LineStep::typing;
    case Event::backspace: window.backspace(); return LineStep::typing;
    case Event::enter: window.enter(); return LineStep::line_ready;
    case Event::end_of_input: window.end_input(); return LineStep::line_ready;
    case Event::break_key: return LineStep::break_key;
    default: return LineStep::other;
  }
}

}  // namespace text_window
