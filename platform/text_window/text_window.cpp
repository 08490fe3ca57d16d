/*
 * Applies program output and typed keys to one grid of cells and serves finished lines back as
 * input. Output and echo both go through put(), so they share the cursor, wrapping and scrolling.
 * Typed text stays editable until enter() or end_input() copies it to the buffer get() reads; that
 * copy replaces anything unread, so needs_line() should be true first.
 */
#include "platform/text_window/text_window.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text/end_of_input.hpp"

namespace text_window {

TextWindow::TextWindow(std::string_view title) {
  for (Row& row : cells_) row.fill(' ');
  title_length_ = std::min(title.size(), kTitleCapacity);
  std::memcpy(title_, title.data(), title_length_);
}

void TextWindow::write(std::string_view bytes) {
  for (const char c : bytes) put(static_cast<unsigned char>(c));
}

std::string_view TextWindow::row_text(int row) const {
  const Row& r = cells_[static_cast<std::size_t>(row)];
  return {reinterpret_cast<const char*>(r.data()), r.size()};
}

void TextWindow::put(unsigned char c) {
  if (c == '\r') {
    cursor_column_ = 0;
  } else if (c == '\n') {
    new_line();
  } else {
    cells_[static_cast<std::size_t>(cursor_row_)][static_cast<std::size_t>(cursor_column_)] = c;
    // Wraps at once when column 79 is filled, so 80 characters followed by '\n' leave an empty
    // row.
    if (++cursor_column_ == kColumns) new_line();
  }
}

void TextWindow::new_line() {
  cursor_column_ = 0;
  if (cursor_row_ + 1 < kRows) {
    ++cursor_row_;
    return;
  }
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(' ');
}

bool TextWindow::type(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return false;
  // The 511th character is the last taken, so the '\n' of enter() fits at index 511.
  if (typed_length_ + 1 >= kLineBuffer) return false;  // room is kept for the line break
  typed_[typed_length_++] = static_cast<char>(c);
  put(c);
  return true;
}

void TextWindow::backspace() {
  if (typed_length_ == 0) return;
  --typed_length_;
  if (cursor_column_ > 0) {
    --cursor_column_;
  } else if (cursor_row_ > 0) {  // the echo had wrapped onto this line
    --cursor_row_;
    cursor_column_ = kColumns - 1;
  } else {
    return;  // the character has scrolled out of the window
  }
  cells_[static_cast<std::size_t>(cursor_row_)][static_cast<std::size_t>(cursor_column_)] = ' ';
}

void TextWindow::hand_on_typed_line() {
  std::memcpy(handed_on_, typed_, typed_length_);
  handed_on_length_ = typed_length_;
  typed_length_ = 0;
  read_position_ = 0;
}

void TextWindow::enter() {
  new_line();
  typed_[typed_length_++] = '\n';
  hand_on_typed_line();
}

void TextWindow::end_input() {
  hand_on_typed_line();
  input_ended_ = true;
}

bool TextWindow::needs_line() const { return read_position_ == handed_on_length_ && !input_ended_; }

int TextWindow::get() {
  // Unsigned, so that byte 0xFF reads as 255 and not as the -1 that marks the end.
  if (read_position_ < handed_on_length_) return static_cast<unsigned char>(handed_on_[read_position_++]);
  return text::kEnd;
}

void TextWindow::unget(int c) {
  // Only steps back: the byte read again is the stored one, whatever c holds.
  if (c != text::kEnd && read_position_ > 0) --read_position_;
}

void TextWindow::end_step() {
  if (!active_) return;
  active_ = false;
  char inactive[kTitleCapacity];
  const int n = std::snprintf(inactive, sizeof inactive, "(Inactive %.*s)", static_cast<int>(title_length_), title_);
  // snprintf returns the uncut length: a 96-byte title gives 107, of which 95 bytes were written.
  title_length_ = std::min(static_cast<std::size_t>(n), sizeof inactive - 1);
  std::memcpy(title_, inactive, title_length_);
}

}  // namespace text_window
