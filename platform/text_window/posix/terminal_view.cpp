#include "platform/text_window/posix/terminal_view.hpp"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/terminal/posix/owner.hpp"
#include "platform/text/system_io.hpp"
#include "platform/text_window/line_editor.hpp"
#include "platform/text_window/posix/terminal_capabilities.hpp"
#include "platform/text_window/posix/terminal_view_parts.hpp"
#include "platform/text_window/window_view.hpp"

namespace text_window {
namespace {

namespace owner = terminal::owner;

constexpr char kCloseHint[] = "Ctrl+Q close [X]";  // the close key and the close box, in the title bar
constexpr int kCloseBoxWidth = 3;                  // "[X]" at the right end of the title bar
// The title keeps a blank column before it and two after it, before the
// hint or the close box; the hint shows only where the title keeps at
// least kLeastTitleBesideHint columns beside it.
constexpr int kTitleSpacing = 3;
constexpr int kLeastTitleBesideHint = 9;

// xterm's button reports (1000) in its SGR form (1006), which has no limit
// on the cell's position.
constexpr std::string_view kMouseOn = "\033[?1000h\033[?1006h";
constexpr std::string_view kMouseOff = "\033[?1006l\033[?1000l";

constexpr std::string_view kPushTitle = "\033[22;0t";  // keep the terminal's own title
constexpr std::string_view kPopTitle = "\033[23;0t";

// Markers at the edges of a view narrower than the window.
constexpr wchar_t kMoreLeft = L'<';
constexpr wchar_t kMoreRight = L'>';

// The new size is taken here, out of the signal handler. What the terminal
// shows after a change of size is its own affair (xterm scrolls rows away
// to keep the cursor's, tmux cuts them off), so nothing on the screen is
// taken as known: the next update clears it and draws all of it.
Event resize_event() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  return {Event::resize};
}

void write_to_terminal(std::string_view bytes) {
  std::fflush(stdout);
  text::write_all(STDOUT_FILENO, bytes.data(), bytes.size());
}

// While the window is open: SIGINT is the break key and SIGWINCH a change of
// size, each kept for a wait to take; SIGTERM, SIGHUP and SIGQUIT close the
// window and end the program at once with the closing status; a stop gives
// the terminal back, and the next wait takes it again. Nothing is taken
// before the window opens or after it closes: on the plain streams every
// signal has its default action.
owner::Policy window_policy(int closing_status, std::string_view screen_restore) {
  return {.settings_fd = STDOUT_FILENO,
          .retake = owner::Retake::by_wait,
          .noted = text::signal_set({SIGINT, SIGWINCH}),
          .closing = text::signal_set({SIGTERM, SIGHUP, SIGQUIT}),
          .closing_status = closing_status,
          .screen_restore = screen_restore};
}

void set_colors() {
  if (!has_colors()) return;
  start_color();
  use_default_colors();
  init_pair(kActiveTitle, COLOR_WHITE, COLOR_BLUE);
  init_pair(kBox, COLOR_BLACK, COLOR_WHITE);
  init_pair(kStopIcon, COLOR_WHITE, COLOR_RED);
}

// Shows a title in `room` columns; a longer one keeps its beginning (where
// "(Inactive" stands) and its end (the file name), with an ellipsis between.
void add_shortened(WINDOW* into, const GlyphLine& title, int room, const Glyphs& glyphs) {
  const layout::TitleFit fit = layout::fit_title(title.widths, title.count, room, glyphs.ellipsis_width());
  waddnwstr(into, title.characters, static_cast<int>(fit.head));
  if (fit.shortened && room >= glyphs.ellipsis_width()) waddwstr(into, glyphs.ellipsis());
  waddnwstr(into, title.characters + fit.tail_start, static_cast<int>(title.count - fit.tail_start));
}

bool has_text(const TextWindow& window, int row, int from, int to) {
  for (int c = std::max(from, 0); c < std::min(to, TextWindow::kColumns); ++c) {
    const unsigned char byte = window.cell(row, c);
    if (byte > ' ') return true;
  }
  return false;
}

bool is_close_box_click(const Event& e, int width) {
  return e.row == 0 && e.column >= width - kCloseBoxWidth && e.column < width;
}

}  // namespace

bool streams_reach_a_person() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

TerminalView::~TerminalView() { close(); }

bool TerminalView::open(int closing_status) {
  if (open_) return true;
  termios found{};
  if (!terminal_capabilities::can_draw_window() || ::tcgetattr(STDOUT_FILENO, &found) != 0) return false;
  // Setting the terminal as it is changes nothing, but in the background it
  // stops the program (SIGTTOU) until the shell brings it to the foreground:
  // nothing is drawn, and no mode set, while the shell has the terminal.
  if (::tcsetattr(STDOUT_FILENO, TCSANOW, &found) != 0) return false;
  owner::hold_signals();
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    owner::release();
    return false;
  }
  open_ = true;
  raw();
  noecho();
  nonl();
  typeahead(-1);  // keys are read here, not by ncurses
  set_colors();
  glyphs_.emplace();
  reports_mouse_ = terminal_capabilities::reports_mouse();
  if (reports_mouse_) write_to_terminal(kMouseOn);
  sets_terminal_title_ = terminal_capabilities::takes_titles();
  if (sets_terminal_title_) write_to_terminal(kPushTitle);
  char restore[owner::kMaxScreenRestore];
  const std::string_view screen_restore = terminal_capabilities::screen_restore(
      reports_mouse_ ? kMouseOff : std::string_view(), sets_terminal_title_ ? kPopTitle : std::string_view(), restore,
      sizeof restore);
  if (!owner::take(found, window_policy(closing_status, screen_restore))) {
    close();
    return false;
  }
  keys_.emplace(STDIN_FILENO,
                terminal::KeyReaderOptions{.gap_ms = terminal::escape_delay_ms(), .wake_fd = owner::wake_descriptor()});
  decoder_.emplace(*keys_, text::TerminalCharset().is_utf8());
  return true;
}

// After a stop the terminal is as the shell left it: ncurses takes it as
// given back (endwin), and the next update sets its modes and its screen
// again and draws all of it; the modes of the program's own go again too,
// and the title is set anew. In the background the first change of the
// terminal's settings stops the program again, until it is in the foreground.
void TerminalView::take_terminal_again() {
  endwin();
  if (reports_mouse_) write_to_terminal(kMouseOn);
  if (sets_terminal_title_) {
    write_to_terminal(kPushTitle);
    shown_title_[0] = '\0';
  }
  frame_.valid = false;
}

void TerminalView::set_closing_status(int status) { owner::set_closing_status(status); }

void TerminalView::close() {
  if (!open_) return;
  open_ = false;
  if (reports_mouse_) write_to_terminal(kMouseOff);
  curs_set(1);
  endwin();
  if (sets_terminal_title_) write_to_terminal(kPopTitle);
  char clear[owner::kMaxScreenRestore];
  write_to_terminal(terminal_capabilities::window_clear(clear, sizeof clear));
  owner::release();
}

// --- the view ------------------------------------------------------------------------

int TerminalView::visible_rows() const { return std::clamp(LINES - 1, 1, TextWindow::kRows); }
int TerminalView::bar_width() const { return std::clamp(COLS, 1, TextWindow::kColumns); }
layout::ViewColumns TerminalView::view_columns() const { return {TextWindow::kColumns, std::max(COLS, 1)}; }

void TerminalView::follow_cursor(const TextWindow& window) {
  const int rows = visible_rows();
  top_ = std::clamp(top_, window.cursor_row() - rows + 1, window.cursor_row());
  top_ = std::clamp(top_, 0, TextWindow::kRows - rows);
  left_ = view_columns().follow(left_, window.cursor_column());
}

// What is being typed shows whole where it fits, with the row's start.
void TerminalView::follow_typing(const TextWindow& window) {
  follow_cursor(window);
  left_ = view_columns().showing_start(window.cursor_column());
}

void TerminalView::scroll_view(Scroll scroll) {
  constexpr int kSideways = 8;
  const int rows = visible_rows();
  switch (scroll) {
    case Scroll::up: --top_; break;
    case Scroll::down: ++top_; break;
    case Scroll::page_up: top_ -= rows; break;
    case Scroll::page_down: top_ += rows; break;
    case Scroll::home:
      top_ = 0;
      left_ = 0;
      break;
    case Scroll::end: top_ = TextWindow::kRows; break;
    case Scroll::left: left_ -= kSideways; break;
    case Scroll::right: left_ += kSideways; break;
  }
  clamp_view();
}

void TerminalView::clamp_view() {
  top_ = std::clamp(top_, 0, TextWindow::kRows - visible_rows());
  left_ = std::clamp(left_, 0, view_columns().largest_left());
}

// --- drawing ---------------------------------------------------------------------------

void TerminalView::set_terminal_title(std::string_view title) {
  if (!sets_terminal_title_ || title == std::string_view(shown_title_)) return;
  const std::size_t n = std::min(title.size(), sizeof shown_title_ - 1);
  std::memcpy(shown_title_, title.data(), n);
  shown_title_[n] = '\0';
  constexpr std::string_view kStart = "\033]2;";
  char command[kStart.size() + 4 * sizeof shown_title_ + 1];
  std::memcpy(command, kStart.data(), kStart.size());
  std::size_t length = kStart.size();
  length += glyphs_->encode(std::string_view(shown_title_, n), command + length, sizeof command - length - 1);
  command[length++] = '\007';
  write_to_terminal(std::string_view(command, length));
}

void TerminalView::draw_title_bar(const TextWindow& window) {
  const int width = bar_width();
  const attr_t look = window.active() ? (A_BOLD | (has_colors() ? COLOR_PAIR(kActiveTitle) : A_REVERSE)) : A_REVERSE;
  wattrset(stdscr, look);
  mvwhline(stdscr, 0, 0, ' ', width);
  const int hint = static_cast<int>(sizeof kCloseHint - 1);
  const int beside_hint = width - kTitleSpacing - hint;
  const bool hint_fits = beside_hint >= kLeastTitleBesideHint;
  const int title_room = hint_fits ? beside_hint : width - kTitleSpacing - kCloseBoxWidth;
  if (title_room > 0) {
    GlyphLine title;
    glyphs_->decode(window.title(), title);
    wmove(stdscr, 0, 1);
    add_shortened(stdscr, title, title_room, *glyphs_);
  }
  if (hint_fits) {
    mvwaddstr(stdscr, 0, width - hint, kCloseHint);
  } else if (width >= kCloseBoxWidth) {
    mvwaddstr(stdscr, 0, width - kCloseBoxWidth, "[X]");
  }
  wattrset(stdscr, A_NORMAL);
  set_terminal_title(window.title());
}

void TerminalView::draw_text_area(const TextWindow& window, bool same_view) {
  const layout::ViewColumns view = view_columns();
  const int origin = view.origin(left_);
  for (int r = 0; r < frame_.rows; ++r) {
    for (int c = 0; c < frame_.columns; ++c) {
      const unsigned char byte = window.cell(top_ + r, left_ + c);
      unsigned char& shown = frame_.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (same_view && shown == byte) continue;
      shown = byte;
      const cchar_t cell = cell_of(glyphs_->cell(byte), A_NORMAL, 0);
      mvwadd_wch(stdscr, 1 + r, origin + c, &cell);
    }
  }
}

// The window's text itself is left as it is: the markers take columns of
// their own.
void TerminalView::draw_markers(const TextWindow& window, bool same_view) {
  const layout::ViewColumns view = view_columns();
  if (!view.has_markers()) return;
  const int right = view.origin(left_) + view.count(left_);  // the marker's screen column
  const int hidden_right = left_ + view.count(left_);        // the first window column beyond it
  for (int r = 0; r < frame_.rows; ++r) {
    const auto row = static_cast<std::size_t>(r);
    const bool more_left = left_ > 0 && has_text(window, top_ + r, 0, left_);
    const bool more_right = has_text(window, top_ + r, hidden_right, TextWindow::kColumns);
    if (!same_view || more_left != frame_.marked_left[row]) {
      const cchar_t cell = cell_of(more_left ? kMoreLeft : L' ', more_left ? A_REVERSE : A_NORMAL, 0);
      if (left_ > 0) mvwadd_wch(stdscr, 1 + r, 0, &cell);
    }
    if (!same_view || more_right != frame_.marked_right[row]) {
      const cchar_t cell = cell_of(more_right ? kMoreRight : L' ', more_right ? A_REVERSE : A_NORMAL, 0);
      mvwadd_wch(stdscr, 1 + r, right, &cell);
    }
    frame_.marked_left[row] = more_left;
    frame_.marked_right[row] = more_right;
  }
}

// Every write shows at once, so a frame is drawn per output call: only the
// cells that changed since the last one are drawn again.
void TerminalView::draw(const TextWindow& window, bool caret) {
  const int rows = visible_rows();
  const int columns = view_columns().count(left_);
  const bool same_view =
      frame_.valid && frame_.top == top_ && frame_.left == left_ && frame_.rows == rows && frame_.columns == columns;
  if (!same_view) {
    werase(stdscr);
    frame_ = {true, top_, left_, rows, columns, {}, {}, {}, {}, 0, false};
  }
  if (!same_view || frame_.title_length != window.title().size() || frame_.active != window.active() ||
      window.title() != std::string_view(frame_.title, frame_.title_length)) {
    draw_title_bar(window);
    frame_.title_length = std::min(window.title().size(), sizeof frame_.title);
    std::memcpy(frame_.title, window.title().data(), frame_.title_length);
    frame_.active = window.active();
  }
  draw_text_area(window, same_view);
  draw_markers(window, same_view);
  const int y = window.cursor_row() - top_;
  const int x = window.cursor_column() - left_;
  const bool caret_in_view = caret && y >= 0 && y < rows && x >= 0 && x < columns;
  curs_set(caret_in_view ? 1 : 0);
  if (caret_in_view) wmove(stdscr, 1 + y, view_columns().origin(left_) + x);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalView::show(const TextWindow& window) {
  if (!open_) return;
  follow_cursor(window);
  draw(window, false);
}

// --- waits --------------------------------------------------------------------------------

// A break signal that arrives while breaks are left pending waits for the
// next wait that takes them.
Event TerminalView::wait_event(Breaks breaks) {
  for (;;) {
    owner::drain_wakes();
    if (owner::take_arrival(SIGCONT)) {
      take_terminal_again();
      owner::take_arrival(SIGWINCH);  // the size is taken now in any case
      return resize_event();
    }
    if (owner::take_arrival(SIGWINCH)) return resize_event();
    if (breaks == Breaks::taken && owner::take_arrival(SIGINT)) return {Event::break_key};
    const text::Key key = decoder_->next();
    if (key.kind == text::Key::Kind::end) owner::note_hang_up();
    if (key.kind != text::Key::Kind::interrupted) return event_for(key);
  }
}

ReadOutcome TerminalView::read_line(TextWindow& window) {
  follow_cursor(window);
  draw(window, true);
  for (;;) {
    const Event e = wait_event(Breaks::taken);
    switch (edit_line(window, e)) {
      case LineStep::typing:
        follow_typing(window);
        draw(window, true);
        break;
      case LineStep::line_ready:
        follow_cursor(window);
        draw(window, false);
        return ReadOutcome::line_ready;
      case LineStep::break_key: return ReadOutcome::break_key;
      case LineStep::other:
        if (closes_window(e)) return ReadOutcome::closed;
        move_view(window, e, true);
        break;
    }
  }
}

bool TerminalView::closes_window(const Event& e) {
  return e.kind == Event::close || e.kind == Event::alt_f4 || e.kind == Event::terminal_gone || close_box_clicked(e);
}

// Scrolling, and a new size, which draws all of the window again.
void TerminalView::move_view(const TextWindow& window, const Event& e, bool caret) {
  if (e.kind == Event::scroll) {
    scroll_view(e.direction);
    draw(window, caret);
  }
  if (e.kind == Event::resize) {
    frame_.valid = false;
    follow_cursor(window);
    draw(window, caret);
  }
}

// As a button of a window does it: pressed on the close box and released
// there.
bool TerminalView::close_box_clicked(const Event& e) {
  if (e.kind == Event::click) close_box_pressed_ = is_close_box_click(e, bar_width());
  if (e.kind != Event::release) return false;
  const bool clicked = close_box_pressed_ && is_close_box_click(e, bar_width());
  close_box_pressed_ = false;
  return clicked;
}

void TerminalView::wait_until_closed(const TextWindow& window) {
  if (!open_) return;
  follow_cursor(window);
  draw(window, false);
  for (;;) {
    const Event e = wait_event(Breaks::taken);
    if (closes_window(e)) return;
    move_view(window, e, false);
  }
}

}  // namespace text_window
