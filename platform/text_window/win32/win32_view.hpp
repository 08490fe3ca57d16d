// The text window as a top-level Win32 window: the system's title bar, close
// box, system menu, caret and message boxes; the 80x25 text area in a
// TrueType fixed-pitch font of the ANSI character set, sized for the
// monitor's DPI, with scroll bars (and the mouse wheel) when the window is
// made smaller. Text selected with the mouse, or with Select All in the
// system menu, is copied to the clipboard with its Copy, Ctrl+C or
// Ctrl+Insert. Messages are taken only while a read waits, while a message
// box is up, and in the inactive state.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/text_window/read_outcome.hpp"
#include "platform/text_window/selection.hpp"
#include "platform/text_window/text_window.hpp"
#include "platform/text_window/view_contract.hpp"
#include "platform/text_window/window_events.hpp"

namespace text_window {

class Win32View : public ViewKeepingClosingStatus {
 public:
  ~Win32View();

  // The view's members are as TextWindowView (view_contract.hpp) says.
  // Opening registers the window class (it fails if the class cannot be
  // registered); the window itself opens with the first output. The
  // session ending leaves whichever loop runs: a waiting read ends as
  // closed, a box returns false, the inactive state ends; the caller then
  // ends the program with the status closing gives there, `closing_status`
  // (as set last). Closing destroys the window.
  bool open(int closing_status);
  void close();
  // The window, from the first output until closing; tests post it
  // messages.
  HWND handle() const { return hwnd_; }

  // Paints what changed since the last call.
  void show(const TextWindow& window);
  ReadOutcome read_line(TextWindow& window);
  void wait_until_closed(const TextWindow& window);
  // The system's box, owned by no window: modal for the program's task once
  // the window is open, for the whole system before. Closing the window is
  // not acted on while it is up. False when the session ended while it
  // was up (or before).
  bool message_box(const TextWindow& window, std::string_view caption, std::string_view text);

  // The window's own items in its system menu, as WM_SYSCOMMAND gives
  // them; the system's own codes start at 0xF000.
  static constexpr UINT kCopyCommand = 0x0010;
  static constexpr UINT kSelectAllCommand = 0x0020;

 private:
  enum class State { busy, reading, inactive, in_box };

  // The text font, made for one DPI and deleted with the view.
  class Font {
   public:
    Font() = default;
    ~Font() { reset(nullptr); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    void reset(HFONT font);
    HFONT get() const { return font_; }

   private:
    HFONT font_ = nullptr;
  };

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  bool create();
  void use_font_for(int dpi);
  void size_for_text_area();
  void run_loop();
  void finish(ReadOutcome outcome);
  void on_character(wchar_t c);
  void on_key_down(WPARAM key);
  void on_line_event(const Event& e);
  bool on_system_command(WPARAM command);
  void add_menu_items();
  void enable_copy(HMENU menu);
  TextPlace place_at(LPARAM point) const;
  void on_button_down(LPARAM point);
  void on_mouse_move(WPARAM buttons, LPARAM point);
  void on_button_up(LPARAM point);
  void select(const Selection& selection);
  void copy_selection();
  void paint_row(HDC dc, int row, int first_column, int end_column);
  void paint_cells(HDC dc, int row, int first_column, int end_column, bool selected);
  void on_close();
  void end_session();
  void on_size();
  void on_dpi_changed(int dpi, const RECT& suggested);
  void on_wheel(int bar, int delta);
  void paint();
  void invalidate_changes();
  void invalidate_all();
  void set_title(std::string_view title);
  void follow_cursor();
  void scroll(int bar, int request);
  void scroll_to(int bar, int position);
  void update_scroll_bars();
  struct ViewSize {
    int rows, columns;
  };
  ViewSize view_size() const;
  void start_caret();
  void place_caret();
  void stop_caret();
  void restart_caret();

  HWND hwnd_ = nullptr;
  bool registered_ = false;
  Font font_;
  int dpi_ = USER_DEFAULT_SCREEN_DPI;
  int cell_width_ = 8, cell_height_ = 16;
  // What the wheel turned short of a whole step, per scroll bar.
  int wheel_rest_[2]{};
  bool session_ended_ = false;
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
  Selection selection_;
  bool selecting_ = false;  // the left button is down in the text area
  char title_[TextWindow::kTitleCapacity + 1]{};
};

static_assert(TextWindowView<Win32View>);
// The view of a build that names this header (platform/CMakeLists.txt).
using WindowView = Win32View;

}  // namespace text_window
