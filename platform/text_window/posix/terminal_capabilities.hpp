// What the terminal description says about the terminal on standard
// output: whether the window can be drawn on it, whether it takes titles,
// and the bytes that give its screen back.
#pragma once

#include <cstddef>
#include <string_view>

namespace text_window::terminal_capabilities {

// Before ncurses takes the terminal: false for a TERM that is unset or
// unknown, and for a terminal that cannot address the cursor or clear the
// screen, a printing terminal or a generic type. Nothing is sent to the
// terminal to find out.
bool can_draw_window();

// The rest need the terminal ncurses has opened.

// Where setting the terminal's own title is worth trying.
bool takes_titles();
// Whether the terminal sends mouse reports: the description names them.
bool reports_mouse();

// What gives the screen back without ncurses, as a signal handler can send
// it: CAN ends any sequence cut off halfway, then `modes_off` undoes the
// modes the program set itself, then attributes, cursor, keypad and
// alternate screen as endwin() leaves them, then `pop_title` gives the
// title back, then window_clear(). Padding is left out: only tputs could
// give it.
std::string_view screen_restore(std::string_view modes_off, std::string_view pop_title, char* out,
                                std::size_t capacity);

// On a terminal without an alternate screen (the Linux console, VT100s) the
// window was drawn over the shell's screen: the bytes that clear it, so
// that the window's text does not stay there. Nothing where leaving the
// alternate screen takes the window away.
std::string_view window_clear(char* out, std::size_t capacity);

}  // namespace text_window::terminal_capabilities
