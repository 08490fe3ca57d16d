// What the view's drawing shares between the window and its message boxes.
#pragma once

#include <curses.h>

namespace text_window {

enum ColorPair : short { kActiveTitle = 1, kBox = 2, kStopIcon = 3 };

inline cchar_t cell_of(wchar_t glyph, attr_t attributes, short pair) {
  const wchar_t text[2] = {glyph, L'\0'};
  cchar_t cell{};
  setcchar(&cell, text, attributes, pair, nullptr);
  return cell;
}

}  // namespace text_window
