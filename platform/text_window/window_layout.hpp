// Where the parts of the window go on a terminal of a given size, in
// screen columns: the title in its bar, the part of the text area in view
// with its edge markers, and a message box with everything in it. No
// terminal here; the view draws by these.
#pragma once

#include <cstddef>
#include <string_view>

namespace text_window::layout {

// --- the title -----------------------------------------------------------------

// Which characters of a title stay, given the screen columns each takes: all
// of them, or a head (at most kTitleHead columns, none when the room is
// under twice that) and a tail with an ellipsis between. No character is
// split; columns left over stay blank.
inline constexpr int kTitleHead = 10;
struct TitleFit {
  std::size_t head = 0;        // characters from the front
  std::size_t tail_start = 0;  // the tail runs from here to the end
  bool shortened = false;      // the ellipsis goes between them
};
TitleFit fit_title(const int* widths, std::size_t count, int room, int ellipsis_width);

// --- the text area ---------------------------------------------------------------

// The window columns in view, from the view's left edge. A terminal
// narrower than the window keeps its last column for a marker of text hidden
// to the right, and its first one too while the view is scrolled right.
class ViewColumns {
 public:
  ViewColumns(int window_columns, int screen_columns) : window_(window_columns), screen_(screen_columns) {}

  bool has_markers() const { return screen_ >= 3 && screen_ < window_; }
  // The screen column that window column `left` is shown in.
  int origin(int left) const { return has_markers() && left > 0 ? 1 : 0; }
  int count(int left) const;
  int largest_left() const;
  // The smallest left edge, kept within bounds, that shows `column`
  // starting from `left`.
  int follow(int left, int column) const;
  // The left edge that shows `column` and as much of the row before it as
  // fits: the row's start wherever that is possible.
  int showing_start(int column) const;

 private:
  int window_;
  int screen_;
};

// --- message boxes ---------------------------------------------------------------

inline constexpr int kMaxBoxLines = 8;
inline constexpr std::string_view kOkButton = "[  OK  ]";
inline constexpr std::string_view kShortOkButton = "[OK]";

// A run of cells on one row of the box, relative to its top left corner.
struct Span {
  int row = -1, column = 0, width = 0;  // nothing to draw when width is 0
  bool shown() const { return width > 0; }
};

struct BoxLayout {
  bool framed = false;  // the screen has room for a frame at all
  int height = 0, width = 0, top = 0, left = 0;
  Span caption;     // in the top edge, between a blank on each side
  Span icon;        // the stop icon, three cells
  Span stop_label;  // "STOP" under it
  Span text[kMaxBoxLines];
  int line_count = 0;  // text lines shown
  Span ok;
  std::string_view ok_label;
};

struct BoxContent {
  int caption_columns = 0;
  int line_count = 0;
  int widest_line = 0;
};

// Centred over `view_rows` rows under the title bar and `view_columns`
// columns, shrunk to the screen; what does not fit inside the frame is cut,
// and no two parts share a cell.
BoxLayout lay_out_box(const BoxContent& content, int view_rows, int view_columns, int screen_rows, int screen_columns);

}  // namespace text_window::layout
