/*
 * Works out positions by plain arithmetic on the sizes passed in, so the same sizes give the same
 * layout. A long title is filled from the front, then charged for the ellipsis, then filled from
 * the back with what remains. The scrolling functions all build on the count of visible columns,
 * which shrinks by one once the view leaves column 0. A box gets its outer size first, then its
 * caption and button row, and the text and icon share the rows left between.
 */
#include "platform/text_window/window_layout.hpp"

#include <algorithm>

namespace text_window::layout {

// --- the title -----------------------------------------------------------------

TitleFit fit_title(const int* widths, std::size_t count, int room, int ellipsis_width) {
  int total = 0;
  for (std::size_t i = 0; i < count; ++i) total += widths[i];
  if (total <= room) return {count, count, false};
  TitleFit fit{0, count, true};
  int used = 0;
  const int head_room = room >= 2 * kTitleHead ? kTitleHead : 0;
  while (fit.head < count && used + widths[fit.head] <= head_room) used += widths[fit.head++];
  // Charged before the tail grows, so the tail cannot take the ellipsis's columns.
  used += ellipsis_width;
  while (fit.tail_start > fit.head && used + widths[fit.tail_start - 1] <= room) used += widths[--fit.tail_start];
  return fit;
}

// --- the text area ---------------------------------------------------------------

int ViewColumns::count(int left) const {
  if (!has_markers()) return std::clamp(screen_, 1, window_);
  return screen_ - 1 - origin(left);
}

// Any scrolled position shows both markers, hence count(1): 80 window columns on a 40-column
// screen show 38, so the limit is 42.
int ViewColumns::largest_left() const { return has_markers() ? window_ - count(1) : window_ - count(0); }

int ViewColumns::follow(int left, int column) const {
  left = std::clamp(left, 0, largest_left());
  if (column < left) left = column;
  // Sized with count(1) because the new position is scrolled even if the old one was 0: with 80 on
  // 40, column 39 is just past the 39 shown, and left becomes 2, showing 2 to 39.
  if (column >= left + count(left)) left = column - count(1) + 1;
  return std::clamp(left, 0, largest_left());
}

int ViewColumns::showing_start(int column) const { return follow(0, column); }

// --- message boxes ---------------------------------------------------------------

namespace {

constexpr int kIconLeft = 2;
constexpr int kIconWidth = 3;          // " X ": the icon on its red ground
constexpr int kStopLabelWidth = 4;     // "STOP"
constexpr int kTextLeft = 9;           // after the icon and a gap
constexpr int kMinTextBesideIcon = 8;  // narrower, and the text takes the icon's place

Span clipped(int row, int column, int width, int right_end) {
  const int w = std::min(width, right_end - column);
  return w > 0 ? Span{row, column, w} : Span{};
}

// Between a blank on each side, inside the corners.
void place_caption(BoxLayout& b, int caption_columns) {
  const int shown = std::min(caption_columns, b.width - 4);
  if (shown <= 0) return;
  b.caption = {0, 1 + (b.width - 2 - shown) / 2, shown};
}

void place_ok(BoxLayout& b, int row, int inner_width) {
  b.ok_label = inner_width >= static_cast<int>(kOkButton.size()) ? kOkButton : kShortOkButton;
  const int label = std::min(static_cast<int>(b.ok_label.size()), inner_width);
  b.ok = {row, 1 + (inner_width - label) / 2, label};
}

void place_content(BoxLayout& b, const BoxContent& content, int first_row, int last_row) {
  const int right_end = b.width - 1;  // the right edge of the frame
  // With long lines the icon needs a box at least 18 wide: right_end 17 less 9 leaves 8.
  const bool icon = right_end - kTextLeft >= std::min(content.widest_line, kMinTextBesideIcon);
  const int text_left = icon ? kTextLeft : 1;
  // The upper bound keeps the loop inside b.text, however many lines the content has.
  b.line_count = std::clamp(std::min(content.line_count, last_row - first_row + 1), 0, kMaxBoxLines);
  for (int i = 0; i < b.line_count; ++i) b.text[i] = clipped(first_row + i, text_left, content.widest_line, right_end);
  if (!icon || last_row < first_row) return;
  b.icon = clipped(first_row, kIconLeft, kIconWidth, text_left);
  if (first_row + 1 <= last_row) b.stop_label = clipped(first_row + 1, kIconLeft, kStopLabelWidth, text_left);
}

}  // namespace

BoxLayout lay_out_box(const BoxContent& content, int view_rows, int view_columns, int screen_rows, int screen_columns) {
  BoxLayout b;
  const int natural_width = std::max(
      {kTextLeft + content.widest_line + 3, content.caption_columns + 8, static_cast<int>(kOkButton.size()) + 8});
  const int natural_height = std::max(content.line_count, 1) + 6;
  b.width = std::min(natural_width, screen_columns);
  b.height = std::min(natural_height, screen_rows);
  b.framed = b.width >= 2 && b.height >= 2;
  if (!b.framed) return b;
  // The 1 skips the title bar; height was cut to screen_rows above, so the clamp's upper bound
  // cannot be negative.
  b.top = std::clamp(1 + (view_rows - b.height) / 2, 0, screen_rows - b.height);
  b.left = std::clamp((view_columns - b.width) / 2, 0, screen_columns - b.width);

  const int inner_height = b.height - 2;
  const int inner_width = b.width - 2;
  place_caption(b, content.caption_columns);
  if (inner_height <= 0 || inner_width <= 0) return b;
  // Row 0 is the frame's edge, so 0 can mean no button; a single inner row goes to the text.
  const int ok_row = inner_height >= 2 ? b.height - 2 : 0;
  if (ok_row > 0) place_ok(b, ok_row, inner_width);
  const int first_row = inner_height >= 4 ? 2 : 1;  // a blank row under the caption where there is room
  const int last_row = ok_row > 0 ? ok_row - 1 : b.height - 2;
  place_content(b, content, first_row, last_row);
  return b;
}

}  // namespace text_window::layout
