#include "platform/text_window/win32/win32_view.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/text/code_pages.hpp"
#include "platform/text_window/win32/program_icon.h"
#include "platform/text_window/window_view.hpp"

namespace text_window {
namespace {

constexpr wchar_t kClassName[] = L"OilweightTextWindow";
constexpr wchar_t kCtrlC = 3, kBackspace = 8, kEnter = 13, kCtrlZ = 26;
// Room for a title or a box's text in UTF-16.
constexpr int kWideCapacity = 1024;

bool is_file_or_pipe(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// Titles and captions are UTF-8, like the file name they come from.
int utf8_to_wide(std::string_view text, wchar_t (&out)[kWideCapacity]) {
  const int n = text.empty() ? 0
                             : MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out,
                                                   kWideCapacity - 1);
  out[std::max(n, 0)] = L'\0';
  return n;
}

// The window's text and the reports are Windows ANSI whatever code page the
// system runs with.
void ansi_to_wide(std::string_view text, wchar_t (&out)[kWideCapacity]) {
  std::size_t n = 0;
  for (const char c : text) {
    if (n + 1 == kWideCapacity) break;
    out[n++] = static_cast<wchar_t>(text::cp1252_glyph(static_cast<unsigned char>(c)));
  }
  out[n] = L'\0';
}

HICON program_icon(int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(OILWEIGHT_PROGRAM_ICON), IMAGE_ICON,
                                       GetSystemMetrics(width_metric), GetSystemMetrics(height_metric), LR_SHARED));
}

}  // namespace

bool streams_reach_a_person() { return !is_file_or_pipe(STD_INPUT_HANDLE) && !is_file_or_pipe(STD_OUTPUT_HANDLE); }

Win32View::~Win32View() { close(); }

bool Win32View::open(int closing_status) {
  closing_status_ = closing_status;
  if (registered_) return true;
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = procedure;
  c.hInstance = GetModuleHandleW(nullptr);
  // The program's own icon, at the sizes of the title bar and the taskbar.
  c.hIcon = program_icon(SM_CXICON, SM_CYICON);
  c.hIconSm = program_icon(SM_CXSMICON, SM_CYSMICON);
  c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  c.lpszClassName = kClassName;
  registered_ = RegisterClassExW(&c) != 0;
  return registered_;
}

void Win32View::close() {
  if (hwnd_ == nullptr) return;
  stop_caret();
  const HWND window = hwnd_;
  hwnd_ = nullptr;
  DestroyWindow(window);
}

// The window is sized for the whole text area and its frame, at the place
// the system chooses, and first shown as the program was started to be.
bool Win32View::create() {
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ before = SelectObject(screen, GetStockObject(ANSI_FIXED_FONT));
  TEXTMETRICW metrics{};
  if (GetTextMetricsW(screen, &metrics) != 0) {
    cell_width_ = std::max<int>(metrics.tmAveCharWidth, 1);
    cell_height_ = std::max<int>(metrics.tmHeight, 1);
  }
  SelectObject(screen, before);
  ReleaseDC(nullptr, screen);

  // No scroll bars at first: they take their room only when the window is
  // made smaller than its text area.
  RECT frame{0, 0, TextWindow::kColumns * cell_width_, TextWindow::kRows * cell_height_};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  hwnd_ = CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                          frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) return false;
  update_scroll_bars();
  ShowWindow(hwnd_, SW_SHOWDEFAULT);
  return true;
}

// --- the message loop ---------------------------------------------------------------

void Win32View::run_loop() {
  done_ = false;
  while (!done_) {
    MSG message;
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      finish(ReadOutcome::closed);
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32View::finish(ReadOutcome outcome) {
  outcome_ = outcome;
  done_ = true;
}

ReadOutcome Win32View::read_line(TextWindow& window) {
  show(window);
  if (hwnd_ == nullptr) return ReadOutcome::closed;
  reading_ = &window;
  state_ = State::reading;
  start_caret();
  run_loop();
  stop_caret();
  state_ = State::busy;
  reading_ = nullptr;
  return outcome_;
}

void Win32View::wait_until_closed(const TextWindow& window) {
  show(window);
  if (hwnd_ == nullptr) return;
  state_ = State::inactive;
  run_loop();
  state_ = State::busy;
}

bool Win32View::message_box(const TextWindow& window, std::string_view caption, std::string_view text) {
  show(window);
  wchar_t wide_caption[kWideCapacity], wide_text[kWideCapacity];
  utf8_to_wide(caption, wide_caption);
  ansi_to_wide(text, wide_text);
  const State before = state_;
  state_ = State::in_box;
  MessageBoxW(hwnd_, wide_text, wide_caption, MB_OK | MB_ICONSTOP);
  state_ = before;
  return true;
}

LRESULT CALLBACK Win32View::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* view = reinterpret_cast<Win32View*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view == nullptr || view->hwnd_ != window) return DefWindowProcW(window, message, w, l);
  return view->handle(message, w, l);
}

LRESULT Win32View::handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: paint(); return 0;
    case WM_CHAR: on_character(static_cast<wchar_t>(w)); return 0;
    case WM_KEYDOWN:
      if (w == VK_CANCEL && state_ == State::reading) finish(ReadOutcome::break_key);  // Ctrl+Break
      return 0;
    case WM_CLOSE: on_close(); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      if (w != 0) std::exit(closing_status_);
      return 0;
    case WM_SIZE: update_scroll_bars(); return 0;
    case WM_VSCROLL: scroll(SB_VERT, LOWORD(w)); return 0;
    case WM_HSCROLL: scroll(SB_HORZ, LOWORD(w)); return 0;
    case WM_SETFOCUS:
      if (caret_wanted_) start_caret();
      return 0;
    case WM_KILLFOCUS:
      if (has_caret_) {
        DestroyCaret();
        has_caret_ = false;
      }
      return 0;
    default: return DefWindowProcW(hwnd_, message, w, l);
  }
}

// Closing ends a waiting read and the inactive state; under a message box
// the run cannot go on, so it ends as the box's closing status says.
void Win32View::on_close() {
  switch (state_) {
    case State::reading:
    case State::inactive: finish(ReadOutcome::closed); break;
    case State::in_box:
      close();
      std::exit(closing_status_);
    case State::busy: break;
  }
}

void Win32View::on_character(wchar_t c) {
  if (state_ != State::reading || reading_ == nullptr) return;
  TextWindow& window = *reading_;
  if (c == kCtrlC) {
    finish(ReadOutcome::break_key);
    return;
  }
  if (c == kBackspace) {
    window.backspace();
  } else if (c == kEnter) {
    window.enter();
  } else if (c == kCtrlZ) {
    window.end_input();
  } else if (c >= 32) {
    const int byte = text::cp1252_byte_for(static_cast<char32_t>(c));
    if (byte >= 32) window.type(static_cast<unsigned char>(byte));
  }
  show(window);
  if (!window.needs_line()) finish(ReadOutcome::line_ready);
}

// --- painting -------------------------------------------------------------------------

void Win32View::show(const TextWindow& window) {
  shown_ = &window;
  if (hwnd_ == nullptr && !create()) return;
  set_title(window.title());
  follow_cursor();
  invalidate_changes();
  place_caret();
  UpdateWindow(hwnd_);
}

void Win32View::set_title(std::string_view title) {
  if (title == std::string_view(title_)) return;
  const std::size_t n = std::min(title.size(), sizeof title_ - 1);
  std::memcpy(title_, title.data(), n);
  title_[n] = '\0';
  wchar_t wide[kWideCapacity];
  utf8_to_wide(std::string_view(title_, n), wide);
  SetWindowTextW(hwnd_, wide);
}

// Each run of changed cells in a row is invalidated on its own, so that
// only those are painted again.
void Win32View::invalidate_changes() {
  if (!painted_valid_) {
    invalidate_all();
    return;
  }
  for (int r = 0; r < TextWindow::kRows; ++r) {
    int first = -1, last = -1;
    for (int c = 0; c < TextWindow::kColumns; ++c) {
      if (painted_[r][c] == shown_->cell(r, c)) continue;
      painted_[r][c] = shown_->cell(r, c);
      if (first < 0) first = c;
      last = c;
    }
    if (first < 0) continue;
    const RECT cells{(first - left_) * cell_width_, (r - top_) * cell_height_, (last + 1 - left_) * cell_width_,
                     (r + 1 - top_) * cell_height_};
    InvalidateRect(hwnd_, &cells, FALSE);
  }
}

void Win32View::invalidate_all() {
  if (shown_ != nullptr) {
    for (int r = 0; r < TextWindow::kRows; ++r) {
      for (int c = 0; c < TextWindow::kColumns; ++c) painted_[r][c] = shown_->cell(r, c);
    }
    painted_valid_ = true;
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32View::paint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd_, &ps);
  if (shown_ != nullptr) {
    const HGDIOBJ before = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    const int first_row = std::max(0, static_cast<int>(ps.rcPaint.top) / cell_height_ + top_);
    const int end_row = std::min(TextWindow::kRows, static_cast<int>(ps.rcPaint.bottom) / cell_height_ + top_ + 1);
    const int first_column = std::max(0, static_cast<int>(ps.rcPaint.left) / cell_width_ + left_);
    const int end_column =
        std::min(TextWindow::kColumns, static_cast<int>(ps.rcPaint.right) / cell_width_ + left_ + 1);
    INT advances[TextWindow::kColumns];
    std::fill(advances, advances + TextWindow::kColumns, cell_width_);
    for (int r = first_row; r < end_row; ++r) {
      wchar_t glyphs[TextWindow::kColumns];
      for (int c = first_column; c < end_column; ++c) {
        glyphs[c - first_column] = static_cast<wchar_t>(text::cp1252_glyph(shown_->cell(r, c)));
      }
      const RECT cells{(first_column - left_) * cell_width_, (r - top_) * cell_height_,
                       (end_column - left_) * cell_width_, (r + 1 - top_) * cell_height_};
      ExtTextOutW(dc, cells.left, cells.top, ETO_OPAQUE | ETO_CLIPPED, &cells, glyphs,
                  static_cast<UINT>(std::max(end_column - first_column, 0)), advances);
    }
    SelectObject(dc, before);
  }
  EndPaint(hwnd_, &ps);
}

// --- scrolling ------------------------------------------------------------------------

int Win32View::visible_rows() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  return std::clamp(static_cast<int>(client.bottom) / cell_height_, 1, TextWindow::kRows);
}

int Win32View::visible_columns() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  return std::clamp(static_cast<int>(client.right) / cell_width_, 1, TextWindow::kColumns);
}

void Win32View::update_scroll_bars() {
  if (hwnd_ == nullptr) return;
  const int rows = visible_rows(), columns = visible_columns();
  top_ = std::clamp(top_, 0, TextWindow::kRows - rows);
  left_ = std::clamp(left_, 0, TextWindow::kColumns - columns);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMax = TextWindow::kRows - 1;
  info.nPage = static_cast<UINT>(rows);
  info.nPos = top_;
  SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
  info.nMax = TextWindow::kColumns - 1;
  info.nPage = static_cast<UINT>(columns);
  info.nPos = left_;
  SetScrollInfo(hwnd_, SB_HORZ, &info, TRUE);
}

void Win32View::follow_cursor() {
  if (shown_ == nullptr) return;
  const int rows = visible_rows(), columns = visible_columns();
  const int top = std::clamp(top_, shown_->cursor_row() - rows + 1, shown_->cursor_row());
  const int left = std::clamp(left_, shown_->cursor_column() - columns + 1, shown_->cursor_column());
  if (top == top_ && left == left_) return;
  top_ = top;
  left_ = left;
  update_scroll_bars();
  invalidate_all();
}

void Win32View::scroll(int bar, int request) {
  const bool vertical = bar == SB_VERT;
  const int page = vertical ? visible_rows() : visible_columns();
  int& position = vertical ? top_ : left_;
  const int before = position;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(hwnd_, bar, &info);
  switch (request) {
    case SB_LINEUP: --position; break;
    case SB_LINEDOWN: ++position; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = vertical ? TextWindow::kRows : TextWindow::kColumns; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    default: break;
  }
  update_scroll_bars();
  if (position != before) {
    invalidate_all();
    place_caret();
  }
}

// --- the caret ------------------------------------------------------------------------

void Win32View::start_caret() {
  caret_wanted_ = true;
  if (has_caret_ || GetFocus() != hwnd_) return;
  has_caret_ = CreateCaret(hwnd_, nullptr, cell_width_, std::max(2, cell_height_ / 8)) != 0;
  place_caret();
  if (has_caret_) ShowCaret(hwnd_);
}

void Win32View::place_caret() {
  if (!has_caret_ || shown_ == nullptr) return;
  SetCaretPos((shown_->cursor_column() - left_) * cell_width_,
              (shown_->cursor_row() - top_ + 1) * cell_height_ - std::max(2, cell_height_ / 8));
}

void Win32View::stop_caret() {
  caret_wanted_ = false;
  if (!has_caret_) return;
  DestroyCaret();
  has_caret_ = false;
}

}  // namespace text_window
