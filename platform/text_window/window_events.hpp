// What a key means to the window: the keys of line input, the window's own
// commands, scrolling and mouse clicks. Any other key, and any key with a
// modifier that the window does not use, means nothing.
#pragma once

#include "platform/text/key_decoder.hpp"

namespace text_window {

enum class Scroll { up, down, left, right, page_up, page_down, home, end };

struct Event {
  enum Kind {
    character,
    backspace,
    enter,
    end_of_input,
    break_key,
    close,          // the close key
    alt_f4,         // the window command; to a message box it is its OK
    terminal_gone,  // the terminal hung up: nothing more can come
    escape,
    resize,
    scroll,
    click,    // the left button pressed
    release,  // the left button released (or, in the oldest reports, any button)
    copy,     // the selected text to the clipboard, in a view that keeps a selection
    ignored
  } kind;
  unsigned char byte = 0;         // character: its Windows ANSI code
  Scroll direction = Scroll::up;  // scroll
  int row = 0, column = 0;        // click, release: the screen cell
};

// The key that closes the window, besides Alt+F4 and the close box; line
// input has no use for it.
inline constexpr char32_t kCloseKey = 17;  // Ctrl+Q

// The event of a terminal's key.
Event event_for(const text::Key& key);

// The keys of line input, whichever host they come from. A typed character
// is its Windows ANSI code; one that character set lacks, or a control
// code, means nothing.
Event character_event(char32_t c);
// Ctrl+C, Backspace, Enter (CR) and Ctrl+Z, which a terminal sends and
// Windows hands a window (WM_CHAR) alike; any other code means nothing here.
Event line_control_event(char32_t code);
// The same in a view that keeps a selection of its own: Ctrl+C copies while
// some text is selected, and is the break key only while none is, so that
// the read's break key stays where nothing is there to copy.
Event line_control_event(char32_t code, bool text_selected);

}  // namespace text_window
