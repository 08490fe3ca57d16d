// The text window as a top-level Win32 window: the system's title bar, close
// box, system menu, caret and message boxes; the 80x25 text area in the
// system's fixed-pitch ANSI font, with scroll bars when the window is made
// smaller. Messages are taken only while a read waits, while a message box
// is up, and in the inactive state.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/text_window/read_outcome.hpp"
#include "platform/text_window/text_window.hpp"

namespace text_window {

class Win32View {
 public:
  Win32View() = default;
  ~Win32View();
  Win32View(const Win32View&) = delete;
  Win32View& operator=(const Win32View&) = delete;

  // Registers the window class; the window itself opens with the first
  // output. Windows ending the session ends the program with
  // `closing_status`. False if the class cannot be registered.
  bool open(int closing_status);
  void set_closing_status(int status) { closing_status_ = status; }
  // Destroys the window. Safe to call more than once.
  void close();

  // Paints what changed since the last call, the view scrolled so that the
  // cursor is visible; on screen when this returns.
  void show(const TextWindow& window);
  // Line input until the window has a line for the program to read.
  ReadOutcome read_line(TextWindow& window);
  // The inactive window: scrolling only, until it is closed.
  void wait_until_closed(const TextWindow& window);
  // The system's modal box, owned by the window. Always true: closing the
  // window while it is up ends the program with the closing status.
  bool message_box(const TextWindow& window, std::string_view caption, std::string_view text);

  // The window once the first output has opened it; tests post it messages.
  HWND handle() const { return hwnd_; }

 private:
  enum class State { busy, reading, inactive, in_box };

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  bool create();
  void run_loop();
  void finish(ReadOutcome outcome);
  void on_character(wchar_t c);
  void on_close();
  void paint();
  void invalidate_changes();
  void invalidate_all();
  void set_title(std::string_view title);
  void follow_cursor();
  void scroll(int bar, int request);
  void update_scroll_bars();
  int visible_rows() const;
  int visible_columns() const;
  void start_caret();
  void place_caret();
  void stop_caret();

  HWND hwnd_ = nullptr;
  bool registered_ = false;
  int closing_status_ = 0;
  int cell_width_ = 8, cell_height_ = 16;
  int top_ = 0, left_ = 0;  // first window row and column in view
  State state_ = State::busy;
  ReadOutcome outcome_ = ReadOutcome::line_ready;
  bool done_ = false;
  bool caret_wanted_ = false, has_caret_ = false;
  const TextWindow* shown_ = nullptr;
  TextWindow* reading_ = nullptr;
  // The cells as the screen shows them, or will once painted.
  unsigned char painted_[TextWindow::kRows][TextWindow::kColumns]{};
  bool painted_valid_ = false;
  char title_[TextWindow::kTitleCapacity + 1]{};
};

}  // namespace text_window
