// What ended a view's wait for a line. Both views end it the same three
// ways, so the console that holds either one needs a single answer to act on.
#pragma once

namespace text_window {

enum class ReadOutcome {
  line_ready,  // the window has a line for the program to read
  break_key,   // Ctrl+C or Ctrl+Break: the end step, then the inactive window
  closed,      // the window was closed, or the terminal went away
};

}  // namespace text_window
