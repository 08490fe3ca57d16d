// Line input, as every view takes it: each view turns its host's input (a
// terminal's keys, Windows' WM_CHAR, the page's keys) into events, and this
// step edits the line a read waits for with them. The window echoes what is
// typed, and keeps the line until Enter or Ctrl+Z hands it on.
#pragma once

#include "platform/text_window/text_window.hpp"
#include "platform/text_window/window_events.hpp"

namespace text_window {

// What an event did to the read.
enum class LineStep {
  typing,      // a character or Backspace: the read waits on (a full line refuses more)
  line_ready,  // Enter hands the line on with its line break, Ctrl+Z without one and ends the input
  break_key,   // Ctrl+C or Ctrl+Break: the read ends without a line, which is left as it was
  other,       // no key of line input: the view's own (closing, scrolling, a new size) or nothing
};

LineStep edit_line(TextWindow& window, const Event& event);

}  // namespace text_window
