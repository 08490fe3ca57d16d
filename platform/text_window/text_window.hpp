// The scrolling text window of the text window program, as a model: 80x25 cells
// of Windows ANSI bytes, the cursor, the line being typed, the input handed
// on to the program, the title, and whether the program is still active.
// No terminal here; the view draws what this holds.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace text_window {

class TextWindow {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  // A typed line and its line break together fill at most this much.
  static constexpr std::size_t kLineBuffer = 512;

  // Longest title kept: 79 bytes of path inside "(Inactive )".
  static constexpr std::size_t kTitleCapacity = 96;

  // The title is cut, at a byte, to what fits; the caller cuts it at a
  // character boundary first.
  explicit TextWindow(std::string_view title);

  // Output at the cursor: CR returns to column 0, LF starts the next line,
  // text passing column 80 continues on the next line, and going below the
  // last line scrolls the text up, the top line being lost.
  void write(std::string_view bytes);

  unsigned char cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  std::string_view row_text(int row) const;
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }

  // Keys typed while a read waits. type() appends and echoes a character of
  // code 32 or above and refuses anything else, or any character once the
  // line has filled the buffer; it says whether it took the character.
  bool type(unsigned char c);
  void backspace();
  void enter();      // echoes a line break and hands the line on
  void end_input();  // hands the line on without a line break; input ends

  // Standard input as the conversions read it. A read needs a line when
  // nothing handed on is left and the input has not ended.
  bool needs_line() const;
  int get();          // a byte, or -1 once the input has ended
  void unget(int c);  // the byte last got; -1 does nothing

  std::string_view title() const { return {title_, title_length_}; }
  bool active() const { return active_; }
  // The program has ended: the title says so and the window stays.
  void end_step();

 private:
  void put(unsigned char c);
  void new_line();
  void hand_on_typed_line();

  using Row = std::array<unsigned char, kColumns>;
  std::array<Row, kRows> cells_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;

  char typed_[kLineBuffer]{};
  std::size_t typed_length_ = 0;
  char handed_on_[kLineBuffer]{};
  std::size_t handed_on_length_ = 0;
  std::size_t read_position_ = 0;
  bool input_ended_ = false;

  char title_[kTitleCapacity]{};
  std::size_t title_length_ = 0;
  bool active_ = true;
};

}  // namespace text_window
