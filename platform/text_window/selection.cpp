/*
 * Holds a selection as two places, the anchor and the moving end, which may lie in either order;
 * equal places select nothing. Copying and contains() both take their ranges from columns_in(), so
 * they agree on which cells are selected.
 */
#include "platform/text_window/selection.hpp"

#include <algorithm>
#include <string_view>

namespace text_window {
namespace {

constexpr TextPlace kStart{0, 0};
constexpr TextPlace kEnd{TextWindow::kRows - 1, TextWindow::kColumns};
constexpr std::string_view kLineBreak = "\r\n";

// A control code would be a command wherever the text is pasted.
char shown_byte(unsigned char byte) { return byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte); }

}  // namespace

TextPlace Selection::place_at(int row, int column) {
  // Outside the rows the column no longer counts: row -1, column 50 gives {0, 0}.
  if (row < 0) return kStart;
  if (row >= TextWindow::kRows) return kEnd;
  return {row, std::clamp(column, 0, static_cast<int>(TextWindow::kColumns))};
}

void Selection::start(TextPlace at) { anchor_ = end_ = at; }

void Selection::extend(TextPlace to) { end_ = to; }

void Selection::select_all() {
  anchor_ = kStart;
  end_ = kEnd;
}

void Selection::clear() { anchor_ = end_ = kStart; }

Selection::Columns Selection::columns_in(int row) const {
  const TextPlace from = first(), to = last();
  if (row < from.row || row > to.row) return {};
  // From {2, 70} to {4, 5}, row 2 gives [70, 80), row 3 [0, 80) and row 4 [0, 5).
  return {row == from.row ? from.column : 0, row == to.row ? to.column : static_cast<int>(TextWindow::kColumns)};
}

bool Selection::contains(int row, int column) const {
  const Columns selected = columns_in(row);
  return column >= selected.from && column < selected.to;
}

std::size_t Selection::copy_text(const TextWindow& window, char (&out)[kCopyCapacity]) const {
  if (empty()) return 0;
  std::size_t length = 0, up_to_last_text = 0;
  for (int row = first().row; row <= last().row; ++row) {
    // Written before the row's text is known, so blank rows between others keep their breaks.
    if (row > first().row) length += kLineBreak.copy(out + length, kLineBreak.size());
    const Columns selected = columns_in(row);
    int end = selected.to;
    while (end > selected.from && shown_byte(window.cell(row, end - 1)) == ' ') --end;
    for (int column = selected.from; column < end; ++column) out[length++] = shown_byte(window.cell(row, column));
    if (end > selected.from) up_to_last_text = length;
  }
  // Breaks after the last text stay in `out` but are not counted; no ending null is written.
  return up_to_last_text;
}

}  // namespace text_window
