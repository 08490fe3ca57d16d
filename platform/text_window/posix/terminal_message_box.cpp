// The view's modal message boxes: drawn by the box layout, so that on any
// terminal size the frame stays whole and all it holds stays inside it.
#include <curses.h>

#include <algorithm>

#include "platform/text_window/posix/terminal_view.hpp"
#include "platform/text_window/posix/terminal_view_parts.hpp"

namespace text_window {
namespace {

// Draws a captioned box with a STOP icon and an OK button over the text window and holds the
// program until it is confirmed or the terminal goes away. message_box() splits the text and
// decodes the caption once, measures them, and has the layout place them for the current terminal
// size. Each turn of its loop paints the box, waits for one event and acts on it; a resize repeats
// only the layout and the window's creation. The lines are views into the caller's text, which
// must outlive the box.
struct BoxText {
  std::string_view lines[layout::kMaxBoxLines];
  int line_count = 0;
  GlyphLine caption;
};

// Empty lines in between are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and
// "b". Lines past kMaxBoxLines are dropped.
void split_lines(std::string_view text, BoxText& box) {
  while (!text.empty() && box.line_count < layout::kMaxBoxLines) {
    const std::size_t end = text.find('\n');
    box.lines[box.line_count++] = text.substr(0, end);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

layout::BoxContent content_of(const BoxText& box) {
  layout::BoxContent content;
  content.line_count = box.line_count;
  for (int i = 0; i < box.line_count; ++i) {
    // Bytes count as columns here, because draw_box() puts each byte in one cell; the caption is
    // measured by its glyphs' widths instead.
    content.widest_line = std::max(content.widest_line, static_cast<int>(box.lines[i].size()));
  }
  for (std::size_t i = 0; i < box.caption.count; ++i) content.caption_columns += box.caption.widths[i];
  return content;
}

attr_t box_look() { return has_colors() ? COLOR_PAIR(kBox) : A_REVERSE; }
short box_pair() { return has_colors() ? kBox : 0; }

// The box-drawing characters where the locale has them, ncurses' line
// drawing (which knows what the terminal can do) where it has not.
void draw_frame(WINDOW* frame, const Glyphs& glyphs) {
  if (!glyphs.has_box_drawing()) {
    box(frame, 0, 0);
    return;
  }
  const auto line = [](wchar_t glyph) { return cell_of(glyph, box_look(), box_pair()); };
  const cchar_t vertical = line(L'\u2502'), horizontal = line(L'\u2500');
  const cchar_t top_left = line(L'\u250C'), top_right = line(L'\u2510');
  const cchar_t bottom_left = line(L'\u2514'), bottom_right = line(L'\u2518');
  wborder_set(frame, &vertical, &vertical, &horizontal, &horizontal, &top_left, &top_right, &bottom_left,
              &bottom_right);
}

void draw_caption(WINDOW* frame, const layout::Span& at, const GlyphLine& caption) {
  if (!at.shown()) return;
  const std::size_t n = caption.fitting(at.width);
  int drawn = 0;
  for (std::size_t i = 0; i < n; ++i) drawn += caption.widths[i];
  mvwaddch(frame, 0, at.column - 1, ' ');
  waddnwstr(frame, caption.characters, static_cast<int>(n));
  // Runs once more than the columns left over, for the blank after the caption. With a width of 10
  // and 7 drawn, 4 blanks follow; with the one before it, 12 columns of the border are covered.
  for (; drawn <= at.width; ++drawn) waddch(frame, ' ');
}

void draw_stop_icon(WINDOW* frame, const layout::BoxLayout& b, const Glyphs& glyphs) {
  wattrset(frame, has_colors() ? COLOR_PAIR(kStopIcon) | A_BOLD : A_BOLD);
  if (b.icon.shown()) mvwaddnwstr(frame, b.icon.row, b.icon.column, glyphs.stop_icon(), b.icon.width);
  if (b.stop_label.shown()) mvwaddnstr(frame, b.stop_label.row, b.stop_label.column, "STOP", b.stop_label.width);
  wattrset(frame, box_look());
}

void draw_box(WINDOW* frame, const layout::BoxLayout& b, const BoxText& text, const Glyphs& glyphs) {
  // Set before the erase, which fills the box with this background.
  wbkgdset(frame, ' ' | box_look());
  werase(frame);
  wattrset(frame, box_look());
  draw_frame(frame, glyphs);
  draw_caption(frame, b.caption, text.caption);
  draw_stop_icon(frame, b, glyphs);
  for (int i = 0; i < b.line_count; ++i) {
    const std::string_view line = text.lines[i].substr(0, static_cast<std::size_t>(b.text[i].width));
    wmove(frame, b.text[i].row, b.text[i].column);
    for (const char c : line) {
      const cchar_t cell = cell_of(glyphs.cell(static_cast<unsigned char>(c)), box_look(), box_pair());
      wadd_wch(frame, &cell);
    }
  }
  if (b.ok.shown()) {
    wattrset(frame, A_REVERSE | A_BOLD);
    mvwaddnstr(frame, b.ok.row, b.ok.column, b.ok_label.data(), b.ok.width);
    wattrset(frame, box_look());
  }
}

// The caller owns the window and frees it with delwin(); null when the layout has no room for a
// frame.
WINDOW* open_box(const layout::BoxLayout& b) { return b.framed ? newwin(b.height, b.width, b.top, b.left) : nullptr; }

// Events carry screen positions and the layout positions within the box, so the box's corner is
// added. With left 20, OK at column 10 and width 6, columns 30 to 35 hit.
bool is_on_ok(const Event& e, const layout::BoxLayout& b) {
  const int left = b.left + b.ok.column;
  return b.ok.shown() && e.row == b.top + b.ok.row && e.column >= left && e.column < left + b.ok.width;
}

}  // namespace

bool TerminalView::message_box(const TextWindow& window, std::string_view caption, std::string_view text) {
  if (!open_) return true;
  draw(window, false);
  BoxText box_text;
  split_lines(text, box_text);
  glyphs_->decode(caption, box_text.caption);
  const layout::BoxContent content = content_of(box_text);
  const auto lay_out = [&] { return layout::lay_out_box(content, visible_rows(), bar_width(), LINES, COLS); };
  layout::BoxLayout b = lay_out();
  WINDOW* frame = open_box(b);
  bool still_open = true;
  bool ok_pressed = false;
  for (bool confirmed = false; !confirmed;) {
    // Without a frame nothing is drawn over the window, but the same keys still confirm.
    if (frame != nullptr) {
      draw_box(frame, b, box_text, *glyphs_);
      wnoutrefresh(frame);
    }
    curs_set(0);
    doupdate();
    // A break signal stays pending for a later wait that takes breaks, so it does not dismiss the
    // box.
    const Event e = wait_event(Breaks::left_pending);
    switch (e.kind) {
      case Event::enter:
      case Event::escape:
      case Event::alt_f4: confirmed = true; break;
      case Event::character: confirmed = e.byte == ' '; break;
      // Pressed on OK and released there, as a button is clicked.
      case Event::click: ok_pressed = is_on_ok(e, b); break;
      case Event::release:
        confirmed = ok_pressed && is_on_ok(e, b);
        ok_pressed = false;
        break;
      case Event::terminal_gone:
        still_open = false;
        confirmed = true;
        break;
      case Event::resize:
        frame_.valid = false;
        follow_cursor(window);
        draw(window, false);
        // The text window is drawn first, so that the new box, painted at the top of the loop,
        // lands over it.
        b = lay_out();
        if (frame != nullptr) delwin(frame);
        frame = open_box(b);
        break;
      default: break;  // the box is modal: the window's close key and close box do nothing
    }
  }
  if (frame != nullptr) delwin(frame);
  // draw() rewrites only changed cells, and the box never changed stdscr; without this, curses
  // would see nothing to refresh and leave the box on the screen.
  touchwin(stdscr);
  draw(window, false);
  return still_open;
}

}  // namespace text_window
