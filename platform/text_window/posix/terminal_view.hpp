// The text window drawn in a terminal with ncurses: a title bar with a close
// box, the 80x25 text area under it (scrolled when the terminal is smaller,
// with markers at the edges where text goes on out of view), the caret
// while a read waits, and modal message boxes over it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/terminal/posix/key_reader.hpp"
#include "platform/text/key_decoder.hpp"
#include "platform/text_window/posix/terminal_glyphs.hpp"
#include "platform/text_window/read_outcome.hpp"
#include "platform/text_window/text_window.hpp"
#include "platform/text_window/view_contract.hpp"
#include "platform/text_window/window_events.hpp"
#include "platform/text_window/window_layout.hpp"

namespace text_window {

class TerminalView : public ViewBase {
 public:
  ~TerminalView();

  // The view's members are as TextWindowView (view_contract.hpp) says.
  // Opening takes over the terminal on standard input and output (alternate
  // screen, keys one at a time, mouse) and the signals that end the
  // program, which give the terminal back first and end it with
  // `closing_status`; it fails if the terminal cannot be driven or cannot
  // show the window. Closing gives the terminal back as it was found.
  bool open(int closing_status);
  void set_closing_status(int status);
  void close();

  void show(const TextWindow& window);
  ReadOutcome read_line(TextWindow& window);
  void wait_until_closed(const TextWindow& window);
  // The window is drawn again once the box is confirmed. False only when
  // the terminal went away meanwhile.
  bool message_box(const TextWindow& window, std::string_view caption, std::string_view text);

 private:
  enum class Breaks { taken, left_pending };
  void take_terminal_again();
  bool close_box_clicked(const Event& e);
  // Closing, the close key, Alt+F4 or the terminal gone.
  bool closes_window(const Event& e);
  void move_view(const TextWindow& window, const Event& e, bool caret);
  // The next key, signal or hang-up.
  Event wait_event(Breaks breaks);

  void draw(const TextWindow& window, bool caret);
  void draw_title_bar(const TextWindow& window);
  void draw_text_area(const TextWindow& window, bool same_view);
  void draw_markers(const TextWindow& window, bool same_view);
  void set_terminal_title(std::string_view title);
  void follow_cursor(const TextWindow& window);
  void follow_typing(const TextWindow& window);
  void scroll_view(Scroll scroll);
  void clamp_view();
  int visible_rows() const;
  int bar_width() const;
  layout::ViewColumns view_columns() const;

  bool open_ = false;
  bool sets_terminal_title_ = false;
  bool reports_mouse_ = false;
  bool close_box_pressed_ = false;
  std::optional<terminal::KeyReader> keys_;
  std::optional<text::KeyDecoder> decoder_;
  std::optional<Glyphs> glyphs_;
  int top_ = 0;   // first window row in view
  int left_ = 0;  // first window column in view
  char shown_title_[TextWindow::kTitleCapacity + 1]{};

  // What the screen shows of the window, as last drawn.
  struct Frame {
    bool valid;
    int top, left, rows, columns;
    unsigned char cells[TextWindow::kRows][TextWindow::kColumns];
    bool marked_left[TextWindow::kRows], marked_right[TextWindow::kRows];
    char title[TextWindow::kTitleCapacity];
    std::size_t title_length;
    bool active;
  };
  Frame frame_{};
};

static_assert(TextWindowView<TerminalView>);
// The view of a build that names this header (platform/CMakeLists.txt).
using WindowView = TerminalView;

}  // namespace text_window
