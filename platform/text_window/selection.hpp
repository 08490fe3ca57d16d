// A stretch of the window's text chosen to be copied: from where the left
// button went down to where it is, or the whole text area, in reading
// order, as a terminal's selection runs. No screen here; a view that has no
// selection of its host's (the system's window) keeps one of these, draws
// what it holds and hands its text to the clipboard.
#pragma once

#include <cstddef>

#include "platform/text_window/text_window.hpp"

namespace text_window {

// A place between two cells of a row: column 0 is before its first cell,
// TextWindow::kColumns after its last.
struct TextPlace {
  int row = 0, column = 0;
  friend auto operator<=>(const TextPlace&, const TextPlace&) = default;
};

class Selection {
 public:
  // Room for the whole text area copied: every row and its line break.
  static constexpr std::size_t kCopyCapacity = TextWindow::kRows * (TextWindow::kColumns + 2);

  // The place of a cell position, any position: above the text area is its
  // start, below it its end, and a column is kept within its row.
  static TextPlace place_at(int row, int column);

  // The left button pressed: nothing is selected, and the selection will
  // run from here.
  void start(TextPlace at);
  // The button moved, or released: the selection runs from where it was
  // pressed to here, either way.
  void extend(TextPlace to);
  void select_all();
  void clear();

  bool empty() const { return anchor_ == end_; }
  bool operator==(const Selection&) const = default;
  bool contains(int row, int column) const;
  // The columns selected in a row, [from, to); empty where none are.
  struct Columns {
    int from = 0, to = 0;
  };
  Columns columns_in(int row) const;

  // The selected text, as the window holds it in Windows ANSI, each row's
  // trailing blanks left out and each control code a blank, the rows
  // separated by CR LF; blank rows at its end are left out. Returns its
  // length.
  std::size_t copy_text(const TextWindow& window, char (&out)[kCopyCapacity]) const;

 private:
  TextPlace first() const { return anchor_ < end_ ? anchor_ : end_; }
  TextPlace last() const { return anchor_ < end_ ? end_ : anchor_; }

  TextPlace anchor_, end_;
};

}  // namespace text_window
