// The window's text and the program's own symbols as the terminal's
// character set can show them: a symbol the locale lacks gets a plain ASCII
// form, a character it lacks '?', so that no byte it cannot show is sent.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/text/code_pages.hpp"
#include "platform/text_window/text_window.hpp"

namespace text_window {

// A line of UTF-8 text (a title, a caption) as the characters to draw and
// the screen columns each takes.
struct GlyphLine {
  static constexpr std::size_t kCapacity = TextWindow::kTitleCapacity;
  wchar_t characters[kCapacity];
  int widths[kCapacity];
  std::size_t count = 0;

  // How many characters from the front fit in `columns`.
  std::size_t fitting(int columns) const;
};

class Glyphs {
 public:
  // The locale's character set as it is now.
  Glyphs();

  // A Windows ANSI byte of the text area; a control code shows as a blank.
  wchar_t cell(unsigned char byte) const;
  // The stop icon, three cells: a cross between blanks.
  const wchar_t* stop_icon() const { return stop_icon_; }
  const wchar_t* ellipsis() const { return ellipsis_; }
  int ellipsis_width() const { return ellipsis_width_; }
  // Whether the box-drawing characters can be drawn as they are; otherwise
  // ncurses' line drawing stands in.
  bool has_box_drawing() const { return box_drawing_; }

  // Each character the charset lacks, or that has no width, as '?'.
  void decode(std::string_view utf8, GlyphLine& line) const;
  // UTF-8 text in the terminal's character set, for its title; returns the
  // length written.
  std::size_t encode(std::string_view utf8, char* out, std::size_t capacity) const;

 private:
  // What ncurses can write: the C library's set, which it converts through.
  text::TerminalCharset charset_ = text::TerminalCharset::of_c_library();
  const wchar_t* stop_icon_;
  const wchar_t* ellipsis_;
  int ellipsis_width_;
  bool box_drawing_;
};

}  // namespace text_window
