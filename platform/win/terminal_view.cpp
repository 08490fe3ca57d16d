/*
 * Shows a TextWindow on a terminal through curses and turns keys, mouse reports and signals into
 * edits of that window, scrolling or an outcome for the caller. open() has to succeed first: it
 * starts curses, arms the terminal guard and makes the decoder that wait_event() reads from, and
 * close() undoes this. read_line(), wait_until_closed() and message_box() each loop over waiting
 * for an event, acting on it and redrawing. They share top_ and left_, the window cell at the top
 * left of the view, and frame_, the copy of what was last drawn that lets draw() skip unchanged
 * cells.
 */
#include "platform/win/terminal_view.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/text/code_pages.hpp"
#include "platform/win/terminal_capabilities.hpp"
#include "platform/win/terminal_guard.hpp"
#include "platform/win/terminal_keys.hpp"

namespace win {
namespace {

constexpr char kCloseHint[] = "Ctrl+Q close [X]";  // the close key and the close box, in the title bar
constexpr int kCloseBoxWidth = 3;  // "[X]" at the right end of the title bar

// Numbering starts at 1 because curses keeps pair 0 for the default colours.
enum ColorPair : short { kActiveTitle = 1, kBox = 2, kStopIcon = 3 };

// xterm's button reports (1000) in its SGR form (1006), which has no limit
// on the cell's position.
constexpr std::string_view kMouseOn = "\033[?1000h\033[?1006h";
constexpr std::string_view kMouseOff = "\033[?1006l\033[?1000l";

// The new size is taken here, out of the signal handler.
Event resize_event() {
  // If the size can't be read or has a zero side, curses keeps the size it had, but the event is
  // still reported and the caller redraws. resize_term() updates LINES and COLS, from which
  // visible_rows() and visible_columns() are computed.
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  return {Event::resize};
}

constexpr std::string_view kPushTitle = "\033[22;0t";  // keep the terminal's own title
constexpr std::string_view kPopTitle = "\033[23;0t";

// Bytes still in stdio's buffer go out first, because write() bypasses that buffer and would
// overtake them.
void write_to_terminal(std::string_view bytes) {
  std::fflush(stdout);
  [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
}

// Builds the screen cell for one window byte. Bytes below 0x20 become spaces, so a zero byte draws
// as a blank and no control reaches the terminal; a byte without a glyph shows as '?'.
cchar_t glyph_cell(unsigned char byte, attr_t attributes, short pair) {
  char32_t glyph = byte < 0x20 ? U' ' : text::cp1252_glyph(byte);
  if (glyph == U'\uFFFD') glyph = U'?';
  const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
  cchar_t cell{};
  setcchar(&cell, text, attributes, pair, nullptr);
  return cell;
}

// Draws UTF-8 text at the cursor of `into`, at most `width` characters.
void add_utf8(WINDOW* into, std::string_view text, int width) {
  wchar_t wide[TextWindow::kTitleCapacity + 1];
  std::mbstate_t state{};
  int count = 0;
  for (std::size_t i = 0; i < text.size() && count < width;) {
    wchar_t w = 0;
    const std::size_t n = std::mbrtowc(&w, text.data() + i, text.size() - i, &state);
    // mbrtowc() returns 0 for a null character and huge values, (size_t)-1 or -2, for a broken or
    // cut-off sequence. The huge values exceed the bytes left, so this one test ends the text in
    // all three cases.
    if (n == 0 || n > text.size() - i) break;
    wide[count++] = w;
    i += n;
  }
  waddnwstr(into, wide, count);
}

// Counts the bytes that are not continuation bytes (binary 10xxxxxx), one per character: C3 A9
// counts as 1.
int utf8_length(std::string_view text) {
  int count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Drops whole characters from the front until at most `width` are left.
std::string_view last_characters(std::string_view text, int width) {
  // Zero or negative when the text already fits, and then all of it is returned. Six characters at
  // width 4 give an excess of 2, so the first two go.
  int excess = utf8_length(text) - width;
  std::size_t i = 0;
  while (excess > 0 && i < text.size()) {
    // Steps over the lead byte; the inner loop then passes its continuation bytes, so the cut
    // falls between characters.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    --excess;
  }
  return std::string_view(text.data() + i, text.size() - i);
}

// Shows text in at most `width` characters; a longer text keeps its
// beginning (where "(Inactive" stands) and its end (the file name), with an
// ellipsis between them.
void add_shortened(WINDOW* into, std::string_view text, int width) {
  const int length = utf8_length(text);
  if (length <= width) {
    add_utf8(into, text, width);
    return;
  }
  constexpr int kHead = 10;
  // At width 30 a 50-character text shows its first 10 characters, the ellipsis and its last 19.
  // Below width 20 there is no head: width 15 gives the ellipsis and the last 14. The width must
  // be at least 1, for the ellipsis.
  const int head = width >= 2 * kHead ? kHead : 0;
  add_utf8(into, text, head);
  waddwstr(into, L"\u2026");
  add_utf8(into, last_characters(text, width - head - 1), width - head - 1);
}

}  // namespace

// close() does nothing on a view that isn't open, so an explicit close() before destruction
// restores the terminal just once.
TerminalView::~TerminalView() { close(); }

// Returns false when the window can't be shown, with whatever was started undone again. On a view
// already open it returns true and leaves the closing status as it was.
bool TerminalView::open(int closing_status) {
  if (open_) return true;
  // The settings are read before newterm() changes them, so that the guard is given the terminal's
  // original state.
  termios found{};
  if (!terminal_capabilities::can_draw_window() || ::tcgetattr(STDOUT_FILENO, &found) != 0) return false;
  // From here on, each failure path reaches terminal_guard::disarm(), either directly or through
  // close().
  terminal_guard::hold_signals();
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    terminal_guard::disarm();
    return false;
  }
  // Set before arm() is tried, because close() returns early on a view that isn't open and would
  // then leave curses running.
  open_ = true;
  // raw() hands over control keys as plain input instead of letting the terminal driver act on
  // them; without it Ctrl+Q, the close key, could be swallowed as flow control.
  raw();
  noecho();
  nonl();
  typeahead(-1);  // keys are read here, not by ncurses
  if (has_colors()) {
    start_color();
    // Gives pair 0 the terminal's own colours, which draw() uses for the text cells.
    use_default_colors();
    init_pair(kActiveTitle, COLOR_WHITE, COLOR_BLUE);
    init_pair(kBox, COLOR_BLACK, COLOR_WHITE);
    init_pair(kStopIcon, COLOR_WHITE, COLOR_RED);
  }
  // These two answers are kept in members so that close() undoes just what was switched on here.
  reports_mouse_ = terminal_capabilities::reports_mouse();
  if (reports_mouse_) write_to_terminal(kMouseOn);
  sets_terminal_title_ = terminal_capabilities::takes_titles();
  if (sets_terminal_title_) write_to_terminal(kPushTitle);
  char restore[terminal_guard::kMaxRestore];
  // The title is popped only if it was pushed above.
  const std::string_view screen_restore = terminal_capabilities::screen_restore(
      sets_terminal_title_ ? kPopTitle : std::string_view(), restore, sizeof restore);
  if (!terminal_guard::arm(found, screen_restore, closing_status)) {
    close();
    return false;
  }
  // keys_ comes first, since the decoder is constructed on it.
  keys_.emplace(STDIN_FILENO, terminal_guard::wake_descriptor(), escape_delay_ms());
  decoder_.emplace(*keys_, text::TerminalCharset().is_utf8());
  return true;
}

void TerminalView::set_closing_status(int status) { terminal_guard::set_closing_status(status); }

// The flag is cleared first, so a second call returns at once. The cursor is made visible because
// draw() may have hidden it, and the guard is disarmed last, so it stays armed while the terminal
// is being put back.
void TerminalView::close() {
  if (!open_) return;
  open_ = false;
  if (reports_mouse_) write_to_terminal(kMouseOff);
  curs_set(1);
  endwin();
  if (sets_terminal_title_) write_to_terminal(kPopTitle);
  terminal_guard::disarm();
}

// One line is kept for the title bar: 24 lines leave at most 23 rows. The lower bound of 1 keeps
// the view arithmetic valid on a tiny terminal.
int TerminalView::visible_rows() const { return std::clamp(LINES - 1, 1, TextWindow::kRows); }
int TerminalView::visible_columns() const { return std::clamp(COLS, 1, TextWindow::kColumns); }

// Moves the view by the least that brings the cursor into it. With 10 visible rows and the cursor
// on row 14, top_ may lie from 5 to 14, so 0 becomes 5 and 7 stays.
void TerminalView::follow_cursor(const TextWindow& window) {
  const int rows = visible_rows();
  const int columns = visible_columns();
  top_ = std::clamp(top_, window.cursor_row() - rows + 1, window.cursor_row());
  left_ = std::clamp(left_, window.cursor_column() - columns + 1, window.cursor_column());
  // Near the window's top the range above reaches below zero; this second clamp keeps the view
  // inside the window, and the cursor remains in view.
  top_ = std::clamp(top_, 0, TextWindow::kRows - rows);
  left_ = std::clamp(left_, 0, TextWindow::kColumns - columns);
}

// The steps may overshoot either edge; clamp_view() at the end brings the position back.
void TerminalView::scroll_view(Scroll scroll) {
  const int rows = visible_rows();
  switch (scroll) {
    case Scroll::up: --top_; break;
    case Scroll::down: ++top_; break;
    case Scroll::page_up: top_ -= rows; break;
    case Scroll::page_down: top_ += rows; break;
    case Scroll::home: top_ = 0; left_ = 0; break;
    // Deliberately past the last valid position, which the clamp turns into kRows - rows. Unlike
    // home, this leaves left_ alone.
    case Scroll::end: top_ = TextWindow::kRows; break;
    case Scroll::left: left_ -= 8; break;
    case Scroll::right: left_ += 8; break;
  }
  clamp_view();
}

// A break signal that arrives while breaks are left pending waits for the
// next wait that takes them.
Event TerminalView::wait_event(Breaks breaks) {
  for (;;) {
    terminal_guard::drain();
    if (terminal_guard::take_resize()) return resize_event();
    // The order of the two tests matters: with breaks left pending, take_break() isn't called, so
    // the break isn't consumed.
    if (breaks == Breaks::taken && terminal_guard::take_break()) return {Event::break_key};
    const text::Key key = decoder_->next();
    // An interrupted read carries no key; going round again looks at the resize and break flags
    // before the next read.
    if (key.kind != text::Key::Kind::interrupted) return event_for(key);
  }
}

// Keeps the view inside the window but, unlike follow_cursor(), lets the cursor be out of sight.
void TerminalView::clamp_view() {
  top_ = std::clamp(top_, 0, TextWindow::kRows - visible_rows());
  left_ = std::clamp(left_, 0, TextWindow::kColumns - visible_columns());
}

void TerminalView::set_terminal_title(std::string_view title) {
  if (!sets_terminal_title_ || title == std::string_view(shown_title_)) return;
  const std::size_t n = std::min(title.size(), sizeof shown_title_ - 1);
  std::memcpy(shown_title_, title.data(), n);
  shown_title_[n] = '\0';
  // The sequence adds four bytes before the title and one after, plus the terminating null, so 8
  // spare bytes are enough. The text is therefore never cut, and the returned length is the number
  // of bytes to write.
  char command[sizeof shown_title_ + 8];
  const int length = std::snprintf(command, sizeof command, "\033]2;%s\007", shown_title_);
  write_to_terminal(std::string_view(command, static_cast<std::size_t>(length)));
}

void TerminalView::draw_title_bar(const TextWindow& window) {
  const int width = visible_columns();
  // Without colours both states are in reverse video, and bold alone marks the active window.
  const attr_t look = window.active() ? (A_BOLD | (has_colors() ? COLOR_PAIR(kActiveTitle) : A_REVERSE)) : A_REVERSE;
  wattrset(stdscr, look);
  mvwhline(stdscr, 0, 0, ' ', width);
  const int hint = static_cast<int>(sizeof kCloseHint - 1);
  // The hint is 16 characters, so it needs a width of 28. At width 80 the title gets 80 - 2 - 17 =
  // 61 characters; at 27 only "[X]" is drawn and the title gets 27 - 2 - 4 = 21.
  const bool hint_fits = width >= hint + 12;
  const int title_room = width - 2 - (hint_fits ? hint + 1 : kCloseBoxWidth + 1);
  if (title_room > 0) {
    wmove(stdscr, 0, 1);
    add_shortened(stdscr, window.title(), title_room);
  }
  if (hint_fits) {
    // The hint ends in "[X]", so the close box takes the last three columns in both forms, as
    // is_close_box_click() expects.
    mvwaddstr(stdscr, 0, width - hint, kCloseHint);
  } else if (width >= kCloseBoxWidth) {
    mvwaddstr(stdscr, 0, width - kCloseBoxWidth, "[X]");
  }
  wattrset(stdscr, A_NORMAL);
  set_terminal_title(window.title());
}

// Every write shows at once, so a frame is drawn per output call: only the
// cells that changed since the last one are drawn again.
void TerminalView::draw(const TextWindow& window, bool caret) {
  const int rows = visible_rows();
  const int columns = visible_columns();
  // A view that moved or changed size puts other window cells at each screen position, so the
  // remembered frame can't be compared and everything is drawn. Callers clear frame_.valid to
  // force the same after a resize.
  const bool same_view = frame_.valid && frame_.top == top_ && frame_.left == left_ && frame_.rows == rows &&
                         frame_.columns == columns;
  if (!same_view) {
    werase(stdscr);
    frame_ = {true, top_, left_, rows, columns, {}, {}, 0, false};
  }
  if (!same_view || frame_.title_length != window.title().size() || frame_.active != window.active() ||
      window.title() != std::string_view(frame_.title, frame_.title_length)) {
    draw_title_bar(window);
    frame_.title_length = std::min(window.title().size(), sizeof frame_.title);
    std::memcpy(frame_.title, window.title().data(), frame_.title_length);
    frame_.active = window.active();
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const unsigned char byte = window.cell(top_ + r, left_ + c);
      unsigned char& shown = frame_.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      // The same_view test is needed because a reset frame holds zeros, which would otherwise
      // match zero bytes in the window.
      if (same_view && shown == byte) continue;
      shown = byte;
      const cchar_t cell = glyph_cell(byte, A_NORMAL, 0);
      mvwadd_wch(stdscr, 1 + r, c, &cell);
    }
  }
  const int y = window.cursor_row() - top_;
  const int x = window.cursor_column() - left_;
  // Scrolling can take the cursor out of the view; the caret is then hidden rather than placed on
  // an unrelated cell.
  const bool caret_in_view = caret && y >= 0 && y < rows && x >= 0 && x < columns;
  curs_set(caret_in_view ? 1 : 0);
  if (caret_in_view) wmove(stdscr, 1 + y, x);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalView::show(const TextWindow& window) {
  if (!open_) return;
  follow_cursor(window);
  draw(window, false);
}

namespace {

// Event positions are screen positions, with the title bar on row 0. At width 80 the box covers
// columns 77 to 79.
bool is_close_box_click(const Event& e, int width) {
  return e.row == 0 && e.column >= width - kCloseBoxWidth && e.column < width;
}

}  // namespace

// Needs an open view. An event that leaves the switch by break goes on to the common end, which
// brings the cursor into view, checks whether the line is complete and redraws; continue skips
// that and waits for the next event.
TerminalView::Outcome TerminalView::read_line(TextWindow& window) {
  follow_cursor(window);
  draw(window, true);
  for (;;) {
    const Event e = wait_event(Breaks::taken);
    switch (e.kind) {
      case Event::character: window.type(e.byte); break;
      case Event::backspace: window.backspace(); break;
      case Event::enter: window.enter(); break;
      case Event::end_of_input: window.end_input(); break;
      case Event::break_key: return Outcome::break_key;
      case Event::close:
      case Event::alt_f4:
      case Event::terminal_gone: return Outcome::closed;
      case Event::click:
        if (is_close_box_click(e, visible_columns())) return Outcome::closed;
        continue;
      case Event::scroll:
        // Skips follow_cursor(), which would pull the view straight back to the cursor. The next
        // edit does bring it back.
        scroll_view(e.direction);
        draw(window, true);
        continue;
      case Event::resize: frame_.valid = false; break;
      case Event::escape:
      case Event::ignored: continue;
    }
    follow_cursor(window);
    // Once the window wants no more input, a last frame is drawn without the caret before
    // returning.
    if (!window.needs_line()) {
      draw(window, false);
      return Outcome::line_ready;
    }
    draw(window, true);
  }
}

void TerminalView::wait_until_closed(const TextWindow& window) {
  if (!open_) return;
  follow_cursor(window);
  draw(window, false);
  for (;;) {
    // A break is taken here and has no effect, so it neither closes the window nor stays pending.
    const Event e = wait_event(Breaks::taken);
    if (e.kind == Event::close || e.kind == Event::alt_f4 || e.kind == Event::terminal_gone) return;
    if (e.kind == Event::click && is_close_box_click(e, visible_columns())) return;
    if (e.kind == Event::scroll) {
      scroll_view(e.direction);
      draw(window, false);
    }
    if (e.kind == Event::resize) {
      frame_.valid = false;
      // clamp_view() and not follow_cursor(), so that a resize keeps the place the user scrolled
      // to as far as it can.
      clamp_view();
      draw(window, false);
    }
  }
}

namespace {

constexpr int kMaxBoxLines = 8;

// The lines are views into the text given to lay_out_box(), which must outlive the layout. top and
// left are screen positions; ok_row and ok_left count from the box's own corner.
struct BoxLayout {
  std::string_view lines[kMaxBoxLines];
  int line_count = 0;
  int height = 0, width = 0, top = 0, left = 0;
  int ok_row = 0, ok_left = 0;
};

constexpr char kOkButton[] = "[  OK  ]";
constexpr int kOkWidth = static_cast<int>(sizeof kOkButton - 1);
constexpr int kTextLeft = 9;  // after the stop icon

// Centred over the visible part of the window: rows 1 to `rows`, columns
// 0 to `columns` - 1.
BoxLayout lay_out_box(std::string_view caption, std::string_view text, int rows, int columns) {
  BoxLayout b;
  // Lines after the eighth are dropped. A final newline adds no empty line, because the text left
  // after it is empty.
  while (!text.empty() && b.line_count < kMaxBoxLines) {
    const std::size_t end = text.find('\n');
    b.lines[b.line_count++] = std::string_view(text.data(), std::min(end, text.size()));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  int widest = 0;
  // Message text is drawn one byte per cell, so its size in bytes is its width; the caption is
  // UTF-8 and has to be counted in characters.
  for (int i = 0; i < b.line_count; ++i) widest = std::max(widest, static_cast<int>(b.lines[i].size()));
  // A 40-byte line with a 12-character caption gives max(52, 20, 16) = 52. In 80 columns the box
  // then starts at column 14, with the button 22 columns inside it. One line of text makes it 7
  // rows high, with the button on row 5.
  b.width = std::max({kTextLeft + widest + 3, utf8_length(caption) + 8, kOkWidth + 8});
  b.width = std::min(b.width, std::max(COLS, 1));
  b.height = std::min(std::max(b.line_count, 1) + 6, std::max(LINES, 1));
  b.top = std::clamp(1 + (rows - b.height) / 2, 0, std::max(LINES - b.height, 0));
  b.left = std::clamp((columns - b.width) / 2, 0, std::max(COLS - b.width, 0));
  b.ok_row = b.height - 2;
  b.ok_left = std::max((b.width - kOkWidth) / 2, 0);
  return b;
}

void draw_box(WINDOW* box, const BoxLayout& b, std::string_view caption) {
  const attr_t look = has_colors() ? COLOR_PAIR(kBox) : A_REVERSE;
  // The background is set before werase(), which fills the box with it.
  wbkgdset(box, ' ' | look);
  werase(box);
  wattrset(box, look);
  box_set(box, nullptr, nullptr);
  const int caption_width = utf8_length(caption) + 2;
  wmove(box, 0, std::max((b.width - caption_width) / 2, 1));
  waddch(box, ' ');
  add_utf8(box, caption, b.width - 4);
  waddch(box, ' ');
  wattrset(box, has_colors() ? COLOR_PAIR(kStopIcon) | A_BOLD : A_BOLD);
  mvwaddstr(box, 2, 2, " \u2716 ");  // the stop icon: a white cross on red
  mvwaddstr(box, 3, 2, "STOP ");
  wattrset(box, look);
  for (int i = 0; i < b.line_count; ++i) {
    wmove(box, 2 + i, kTextLeft);
    for (const char c : b.lines[i]) {
      const cchar_t cell = glyph_cell(static_cast<unsigned char>(c), look, has_colors() ? kBox : 0);
      wadd_wch(box, &cell);
    }
  }
  wattrset(box, A_REVERSE | A_BOLD);
  mvwaddstr(box, b.ok_row, b.ok_left, kOkButton);
  wattrset(box, look);
}

// Adds the box's corner to the button's place in it: with the box at row 9, column 14 and the
// button at row 5, column 22, the click must be on row 14, columns 36 to 43.
bool is_ok_click(const Event& e, const BoxLayout& b) {
  return e.row == b.top + b.ok_row && e.column >= b.left + b.ok_left && e.column < b.left + b.ok_left + kOkWidth;
}

}  // namespace

// Returns false only when the terminal went away during the wait. If the view isn't open or the
// box can't be made, it returns true without waiting.
bool TerminalView::message_box(const TextWindow& window, std::string_view caption, std::string_view text) {
  if (!open_) return true;
  draw(window, false);
  BoxLayout layout = lay_out_box(caption, text, visible_rows(), visible_columns());
  WINDOW* box = newwin(layout.height, layout.width, layout.top, layout.left);
  if (box == nullptr) return true;
  bool still_open = true;
  for (bool confirmed = false; !confirmed;) {
    draw_box(box, layout, caption);
    curs_set(0);
    wnoutrefresh(box);
    doupdate();
    // A break pressed while the box is up is kept for the next wait that takes breaks.
    const Event e = wait_event(Breaks::left_pending);
    switch (e.kind) {
      case Event::enter:
      case Event::escape:
      case Event::alt_f4: confirmed = true; break;
      case Event::character: confirmed = e.byte == ' '; break;
      case Event::click: confirmed = is_ok_click(e, layout); break;
      case Event::terminal_gone: still_open = false; confirmed = true; break;
      case Event::resize:
        frame_.valid = false;
        follow_cursor(window);
        draw(window, false);
        layout = lay_out_box(caption, text, visible_rows(), visible_columns());
        // Resized before it is moved, since mvwin() fails if part of the box would fall off the
        // screen.
        wresize(box, layout.height, layout.width);
        mvwin(box, layout.top, layout.left);
        break;
      default: break;  // the box is modal: the window's close key and close box do nothing
    }
  }
  delwin(box);
  // frame_ knows nothing of the box, so draw() would skip the cells under it as unchanged.
  // touchwin() makes curses copy the whole of stdscr again, which removes the box.
  touchwin(stdscr);
  draw(window, false);
  return still_open;
}

}  // namespace win
