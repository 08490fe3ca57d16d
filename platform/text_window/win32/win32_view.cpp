#include "platform/text_window/win32/win32_view.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text/code_pages.hpp"
#include "platform/text_window/line_editor.hpp"
#include "platform/text_window/win32/program_icon.h"
#include "platform/text_window/window_view.hpp"

namespace text_window {
namespace {

constexpr wchar_t kClassName[] = L"OilweightTextWindow";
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
// system runs with. `out` has room for `capacity` characters, the ending
// null among them.
void ansi_to_wide(std::string_view text, wchar_t* out, std::size_t capacity) {
  std::size_t n = 0;
  for (const char c : text) {
    if (n + 1 == capacity) break;
    out[n++] = static_cast<wchar_t>(text::cp1252_glyph(static_cast<unsigned char>(c)));
  }
  out[n] = L'\0';
}

// As Unicode text, which every program takes from the clipboard as it is,
// whatever code page it runs with.
bool put_on_clipboard(HWND owner, std::string_view ansi_text) {
  const std::size_t capacity = ansi_text.size() + 1;
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, capacity * sizeof(wchar_t));
  if (memory == nullptr) return false;
  auto* wide = static_cast<wchar_t*>(GlobalLock(memory));
  if (wide != nullptr) {
    ansi_to_wide(ansi_text, wide, capacity);
    GlobalUnlock(memory);
  }
  bool given = false;
  if (wide != nullptr && OpenClipboard(owner) != 0) {
    EmptyClipboard();
    given = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
  }
  if (!given) GlobalFree(memory);  // the clipboard owns it once given
  return given;
}

// The system keeps the four low bits of a WM_SYSCOMMAND's code for itself.
constexpr WPARAM kSystemCommandBits = 0xFFF0;

// Whole cells from a pixel offset, rounded down on either side of zero:
// the pointer held outside the client area while a selection is made.
int cells_in(int pixels, int cell) { return pixels >= 0 ? pixels / cell : -1 - (-pixels - 1) / cell; }

// The text's size, in points, at any DPI.
constexpr int kFontPoints = 10;
// TrueType fixed-pitch faces of the ANSI character set, the best first:
// Windows has both since Vista; elsewhere the font mapper picks one.
constexpr const wchar_t* kFaces[] = {L"Consolas", L"Courier New", L""};

// Functions of newer systems than the oldest the program runs on, looked
// up when it runs; null where the system lacks them.
template <class Function>
Function user32_function(const char* name) {
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// The DPI the window is drawn at: its monitor's where the system tells each
// window its own, else the system's.
int dpi_of(HWND window) {
  if (const auto get_dpi = user32_function<decltype(&GetDpiForWindow)>("GetDpiForWindow")) {
    const UINT dpi = get_dpi(window);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// A system metric as the system gives it at `dpi`.
int metric_at(int which, int dpi) {
  if (const auto at_dpi = user32_function<decltype(&GetSystemMetricsForDpi)>("GetSystemMetricsForDpi")) {
    return at_dpi(which, static_cast<UINT>(dpi));
  }
  return GetSystemMetrics(which);
}

// The window rectangle around a client area, with the frame drawn at `dpi`.
void add_frame(RECT& area, DWORD style, int dpi) {
  if (const auto adjust = user32_function<decltype(&AdjustWindowRectExForDpi)>("AdjustWindowRectExForDpi")) {
    if (adjust(&area, style, FALSE, 0, static_cast<UINT>(dpi)) != 0) return;
  }
  AdjustWindowRectEx(&area, style, FALSE, 0);
}

struct FontMetrics {
  bool true_type_fixed_pitch_ansi = false;
  SIZE cell{};
};

// The font as the system gives it, its face name in `face`.
FontMetrics metrics_of(HFONT font, wchar_t (&face)[LF_FACESIZE]) {
  FontMetrics m;
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ before = SelectObject(screen, font);
  TEXTMETRICW text{};
  SIZE letter{};
  if (GetTextMetricsW(screen, &text) != 0 && GetTextExtentPoint32W(screen, L"M", 1, &letter) != 0) {
    // TMPF_FIXED_PITCH set means a variable pitch.
    m.true_type_fixed_pitch_ansi = (text.tmPitchAndFamily & TMPF_TRUETYPE) != 0 &&
                                   (text.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0 && text.tmCharSet == ANSI_CHARSET;
    m.cell = {std::max<LONG>(letter.cx, 1), std::max<LONG>(text.tmHeight, 1)};
  }
  if (GetTextFaceW(screen, LF_FACESIZE, face) == 0) face[0] = L'\0';
  SelectObject(screen, before);
  ReleaseDC(nullptr, screen);
  return m;
}

// The first of kFaces the system has, as a TrueType fixed-pitch ANSI font
// `kFontPoints` high at `dpi`, so that 0xBA is º and the text is sharp at
// any scale; with its cell. Null when no face will do.
HFONT create_text_font(int dpi, SIZE& cell) {
  for (const wchar_t* face : kFaces) {
    LOGFONTW wanted{};
    wanted.lfHeight = -MulDiv(kFontPoints, dpi, 72);
    wanted.lfWeight = FW_NORMAL;
    wanted.lfCharSet = ANSI_CHARSET;
    wanted.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    wanted.lfQuality = CLEARTYPE_QUALITY;
    wanted.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    const HFONT font = CreateFontIndirectW(&wanted);
    if (font == nullptr) continue;
    wchar_t got_face[LF_FACESIZE];
    const FontMetrics got = metrics_of(font, got_face);
    // A named face must be the one the system gives, not a stand-in.
    const bool named_face_found = *face == L'\0' || lstrcmpiW(got_face, face) == 0;
    if (got.true_type_fixed_pitch_ansi && named_face_found) {
      cell = got.cell;
      return font;
    }
    DeleteObject(font);
  }
  return nullptr;
}

// The caret is a bar along the foot of the cell: an eighth of its height,
// and never thinner than two pixels.
constexpr int kCaretShareOfCell = 8;
constexpr int kThinnestCaret = 2;
int caret_height(int cell_height) { return std::max(kThinnestCaret, cell_height / kCaretShareOfCell); }

HICON program_icon(int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(OILWEIGHT_PROGRAM_ICON), IMAGE_ICON,
                                       GetSystemMetrics(width_metric), GetSystemMetrics(height_metric), LR_SHARED));
}

}  // namespace

void Win32View::Font::reset(HFONT font) {
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
}

bool streams_reach_a_person() { return !is_file_or_pipe(STD_INPUT_HANDLE) && !is_file_or_pipe(STD_OUTPUT_HANDLE); }

Win32View::~Win32View() { close(); }

bool Win32View::open(int closing_status) {
  set_closing_status(closing_status);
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

// The window is sized for the whole text area and its frame at its
// monitor's DPI, at the place the system chooses, and first shown as the
// program was started to be.
bool Win32View::create() {
  hwnd_ = CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) return false;
  use_font_for(dpi_of(hwnd_));
  add_menu_items();
  size_for_text_area();
  update_scroll_bars();
  ShowWindow(hwnd_, SW_SHOWDEFAULT);
  return true;
}

// Without a TrueType face the system's raster one stands in, at its one size.
void Win32View::use_font_for(int dpi) {
  dpi_ = dpi;
  SIZE cell{};
  font_.reset(create_text_font(dpi, cell));
  if (font_.get() == nullptr) {
    wchar_t face[LF_FACESIZE];
    cell = metrics_of(static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT)), face).cell;
  }
  cell_width_ = std::max<int>(cell.cx, 1);
  cell_height_ = std::max<int>(cell.cy, 1);
}

// No scroll bars at first: they take their room only when the window is
// made smaller than its text area.
void Win32View::size_for_text_area() {
  RECT frame{0, 0, TextWindow::kColumns * cell_width_, TextWindow::kRows * cell_height_};
  add_frame(frame, WS_OVERLAPPEDWINDOW, dpi_);
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- the message loop ---------------------------------------------------------------

void Win32View::run_loop() {
  done_ = false;
  if (session_ended_) finish(ReadOutcome::closed);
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
  if (session_ended_) return false;
  if (hwnd_ != nullptr) show(window);
  wchar_t wide_caption[kWideCapacity], wide_text[kWideCapacity];
  utf8_to_wide(caption, wide_caption);
  ansi_to_wide(text, wide_text, kWideCapacity);
  // Owned by no window, the box disables every window of the task while it
  // is up; before the program has one, it stands above every program's.
  const UINT modality = hwnd_ != nullptr ? MB_TASKMODAL : MB_SYSTEMMODAL;
  const State before = state_;
  state_ = State::in_box;
  MessageBoxW(nullptr, wide_text, wide_caption, MB_OK | MB_ICONSTOP | modality);
  state_ = before;
  if (!session_ended_) return true;
  // The box's loop leaves the quit message for the next loop out; there is none.
  MSG quit;
  PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  return false;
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
    case WM_KEYDOWN: on_key_down(w); return 0;
    case WM_SYSCOMMAND: return on_system_command(w) ? 0 : DefWindowProcW(hwnd_, message, w, l);
    case WM_INITMENUPOPUP:
      DefWindowProcW(hwnd_, message, w, l);
      if (HIWORD(l) != 0) enable_copy(reinterpret_cast<HMENU>(w));  // the system menu
      return 0;
    case WM_LBUTTONDOWN: on_button_down(l); return 0;
    case WM_MOUSEMOVE: on_mouse_move(w, l); return 0;
    case WM_LBUTTONUP: on_button_up(l); return 0;
    case WM_CAPTURECHANGED: selecting_ = false; return 0;
    case WM_CLOSE: on_close(); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      if (w != 0) end_session();
      return 0;
    case WM_SIZE: on_size(); return 0;
    case WM_DPICHANGED: on_dpi_changed(HIWORD(w), *reinterpret_cast<const RECT*>(l)); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_.get());
    case WM_VSCROLL: scroll(SB_VERT, LOWORD(w)); return 0;
    case WM_HSCROLL: scroll(SB_HORZ, LOWORD(w)); return 0;
    case WM_MOUSEWHEEL: on_wheel(SB_VERT, GET_WHEEL_DELTA_WPARAM(w)); return 0;
    case WM_MOUSEHWHEEL: on_wheel(SB_HORZ, GET_WHEEL_DELTA_WPARAM(w)); return 0;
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

// Closing ends a waiting read and the inactive state. Under a message box
// the run goes on once it is confirmed, so closing waits for that.
void Win32View::on_close() {
  switch (state_) {
    case State::reading:
    case State::inactive: finish(ReadOutcome::closed); break;
    case State::in_box:
    case State::busy: break;
  }
}

// The session ends the program whatever its state. The quit message leaves
// a box's loop and then this view's, so that the program ends from its own
// code, with the status closing gives where it is.
void Win32View::end_session() {
  session_ended_ = true;
  PostQuitMessage(closing_status());
}

// WM_CHAR's codes below 32 are the control keys, as a terminal sends them;
// a character outside the Basic Multilingual Plane comes as two surrogate
// halves, which Windows ANSI lacks.
void Win32View::on_character(wchar_t c) {
  const auto code = static_cast<char32_t>(c);
  const Event e = code < 0x20 ? line_control_event(code, !selection_.empty()) : character_event(code);
  if (e.kind == Event::copy) {
    copy_selection();
  } else {
    on_line_event(e);
  }
}

// Ctrl+Break comes as a key of its own; Ctrl+Insert copies, as in every
// Windows program, and has no character.
void Win32View::on_key_down(WPARAM key) {
  if (key == VK_CANCEL) on_line_event({Event::break_key});
  if (key == VK_INSERT && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) copy_selection();
}

// Typing changes the text under a selection: it goes.
void Win32View::on_line_event(const Event& e) {
  if (state_ != State::reading || reading_ == nullptr) return;
  TextWindow& window = *reading_;
  const LineStep step = edit_line(window, e);
  if (step == LineStep::break_key) {
    finish(ReadOutcome::break_key);
    return;
  }
  if (step != LineStep::other) select(Selection{});
  show(window);
  if (step == LineStep::line_ready) finish(ReadOutcome::line_ready);
}

// --- selecting and copying ---------------------------------------------------------

void Win32View::add_menu_items() {
  const HMENU menu = GetSystemMenu(hwnd_, FALSE);
  if (menu == nullptr) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // "&Close" has the C already.
  AppendMenuW(menu, MF_STRING, kCopyCommand, L"C&opy\tCtrl+C");
  AppendMenuW(menu, MF_STRING, kSelectAllCommand, L"Select &All");
}

void Win32View::enable_copy(HMENU menu) {
  EnableMenuItem(menu, kCopyCommand, MF_BYCOMMAND | (selection_.empty() ? MF_GRAYED : MF_ENABLED));
}

bool Win32View::on_system_command(WPARAM command) {
  switch (command & kSystemCommandBits) {
    case kCopyCommand: copy_selection(); return true;
    case kSelectAllCommand: {
      Selection all;
      all.select_all();
      select(all);
      return true;
    }
    default: return false;
  }
}

// The place between cells nearest the pointer, in the whole text area.
TextPlace Win32View::place_at(LPARAM point) const {
  const int x = static_cast<short>(LOWORD(point)), y = static_cast<short>(HIWORD(point));
  return Selection::place_at(cells_in(y, cell_height_) + top_, cells_in(x + cell_width_ / 2, cell_width_) + left_);
}

// The pointer is kept while the button is down, so that a drag past the
// window's edge selects on to the text area's.
void Win32View::on_button_down(LPARAM point) {
  Selection started;
  started.start(place_at(point));
  select(started);
  selecting_ = true;
  SetCapture(hwnd_);
}

void Win32View::on_mouse_move(WPARAM buttons, LPARAM point) {
  if (!selecting_ || (buttons & MK_LBUTTON) == 0) return;
  Selection dragged = selection_;
  dragged.extend(place_at(point));
  select(dragged);
}

void Win32View::on_button_up(LPARAM point) {
  if (!selecting_) return;
  Selection dragged = selection_;
  dragged.extend(place_at(point));
  select(dragged);
  ReleaseCapture();
}

void Win32View::select(const Selection& selection) {
  if (selection == selection_) return;
  selection_ = selection;
  if (hwnd_ != nullptr) invalidate_all();
}

// Copied, the selection goes, as in the console's window: Ctrl+C is the
// break key again.
void Win32View::copy_selection() {
  if (shown_ == nullptr || selection_.empty()) return;
  char text[Selection::kCopyCapacity];
  const std::size_t length = selection_.copy_text(*shown_, text);
  if (put_on_clipboard(hwnd_, std::string_view(text, length))) select(Selection{});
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
    const HGDIOBJ font = font_.get() != nullptr ? font_.get() : GetStockObject(ANSI_FIXED_FONT);
    const HGDIOBJ before = SelectObject(dc, font);
    const int first_row = std::max(0, static_cast<int>(ps.rcPaint.top) / cell_height_ + top_);
    const int end_row = std::min(TextWindow::kRows, static_cast<int>(ps.rcPaint.bottom) / cell_height_ + top_ + 1);
    const int first_column = std::max(0, static_cast<int>(ps.rcPaint.left) / cell_width_ + left_);
    const int end_column = std::min(TextWindow::kColumns, static_cast<int>(ps.rcPaint.right) / cell_width_ + left_ + 1);
    for (int r = first_row; r < end_row; ++r) paint_row(dc, r, first_column, end_column);
    SelectObject(dc, before);
  }
  EndPaint(hwnd_, &ps);
}

// A row without selected cells is drawn in one piece, as it always was.
void Win32View::paint_row(HDC dc, int row, int first_column, int end_column) {
  const Selection::Columns selected = selection_.columns_in(row);
  const int from = std::clamp(selected.from, first_column, end_column);
  const int to = std::clamp(selected.to, from, end_column);
  if (from == to) {
    paint_cells(dc, row, first_column, end_column, false);
    return;
  }
  paint_cells(dc, row, first_column, from, false);
  paint_cells(dc, row, from, to, true);
  paint_cells(dc, row, to, end_column, false);
}

void Win32View::paint_cells(HDC dc, int row, int first_column, int end_column, bool selected) {
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  INT advances[TextWindow::kColumns];
  std::fill(advances, advances + TextWindow::kColumns, cell_width_);
  wchar_t glyphs[TextWindow::kColumns];
  for (int c = first_column; c < end_column; ++c) {
    glyphs[c - first_column] = static_cast<wchar_t>(text::cp1252_glyph(shown_->cell(row, c)));
  }
  const RECT cells{(first_column - left_) * cell_width_, (row - top_) * cell_height_,
                   (end_column - left_) * cell_width_, (row + 1 - top_) * cell_height_};
  ExtTextOutW(dc, cells.left, cells.top, ETO_OPAQUE | ETO_CLIPPED, &cells, glyphs,
              static_cast<UINT>(std::max(end_column - first_column, 0)), advances);
}

// --- scrolling ------------------------------------------------------------------------

// The rows and columns in view once the scroll bars that the text area
// needs take their room in the whole client area, bars included: a window
// made large enough again loses its bars.
Win32View::ViewSize Win32View::view_size() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
  const int bar_width = metric_at(SM_CXVSCROLL, dpi_), bar_height = metric_at(SM_CYHSCROLL, dpi_);
  int width = static_cast<int>(client.right) + ((style & WS_VSCROLL) != 0 ? bar_width : 0);
  int height = static_cast<int>(client.bottom) + ((style & WS_HSCROLL) != 0 ? bar_height : 0);
  const int text_width = TextWindow::kColumns * cell_width_, text_height = TextWindow::kRows * cell_height_;
  bool vertical = height < text_height, horizontal = width < text_width;
  if (vertical && !horizontal) horizontal = width - bar_width < text_width;
  if (horizontal && !vertical) vertical = height - bar_height < text_height;
  if (vertical) width -= bar_width;
  if (horizontal) height -= bar_height;
  return {std::clamp(height / cell_height_, 1, static_cast<int>(TextWindow::kRows)),
          std::clamp(width / cell_width_, 1, static_cast<int>(TextWindow::kColumns))};
}

void Win32View::update_scroll_bars() {
  if (hwnd_ == nullptr) return;
  const auto [rows, columns] = view_size();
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
  const auto [rows, columns] = view_size();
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
  const int page = vertical ? view_size().rows : view_size().columns;
  const int position = vertical ? top_ : left_;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(hwnd_, bar, &info);
  switch (request) {
    case SB_LINEUP: scroll_to(bar, position - 1); break;
    case SB_LINEDOWN: scroll_to(bar, position + 1); break;
    case SB_PAGEUP: scroll_to(bar, position - page); break;
    case SB_PAGEDOWN: scroll_to(bar, position + page); break;
    case SB_TOP: scroll_to(bar, 0); break;
    case SB_BOTTOM: scroll_to(bar, vertical ? TextWindow::kRows : TextWindow::kColumns); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scroll_to(bar, info.nTrackPos); break;
    default: break;
  }
}

// The view moved as far towards `position` as the text area goes.
void Win32View::scroll_to(int bar, int position) {
  int& first = bar == SB_VERT ? top_ : left_;
  const int before = first;
  first = position;
  update_scroll_bars();
  if (first != before) {
    invalidate_all();
    place_caret();
  }
}

// Each notch turned away from the user scrolls up (or, tilted, right) by as
// many lines or columns as the system's settings say, or a page.
void Win32View::on_wheel(int bar, int delta) {
  const bool vertical = bar == SB_VERT;
  UINT step = 3;
  SystemParametersInfoW(vertical ? SPI_GETWHEELSCROLLLINES : SPI_GETWHEELSCROLLCHARS, 0, &step, 0);
  int& rest = wheel_rest_[vertical ? 0 : 1];
  rest += delta;
  const int notches = rest / WHEEL_DELTA;
  rest -= notches * WHEEL_DELTA;
  if (notches == 0 || step == 0) return;
  const int page = vertical ? view_size().rows : view_size().columns;
  const int lines = step == WHEEL_PAGESCROLL ? page : static_cast<int>(std::min<UINT>(step, TextWindow::kColumns));
  const int position = vertical ? top_ - notches * lines : left_ + notches * lines;
  scroll_to(bar, position);
}

// A new size keeps the view inside the text area and, while a read waits,
// the cursor in view; the caret goes where the cursor is shown.
void Win32View::on_size() {
  const int top = top_, left = left_;
  update_scroll_bars();
  if (caret_wanted_) follow_cursor();
  if (top_ != top || left_ != left) invalidate_all();
  place_caret();
}

// Moved to a monitor of another DPI: the text in its size there, the
// window where and as large as the system suggests.
void Win32View::on_dpi_changed(int dpi, const RECT& suggested) {
  use_font_for(dpi);
  restart_caret();
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  on_size();
  invalidate_all();
}

// --- the caret ------------------------------------------------------------------------

void Win32View::start_caret() {
  caret_wanted_ = true;
  if (has_caret_ || GetFocus() != hwnd_) return;
  has_caret_ = CreateCaret(hwnd_, nullptr, cell_width_, caret_height(cell_height_)) != 0;
  place_caret();
  if (has_caret_) ShowCaret(hwnd_);
}

void Win32View::place_caret() {
  if (!has_caret_ || shown_ == nullptr) return;
  SetCaretPos((shown_->cursor_column() - left_) * cell_width_,
              (shown_->cursor_row() - top_ + 1) * cell_height_ - caret_height(cell_height_));
}

void Win32View::stop_caret() {
  caret_wanted_ = false;
  if (!has_caret_) return;
  DestroyCaret();
  has_caret_ = false;
}

// The caret is as wide as a cell: made again for a new font.
void Win32View::restart_caret() {
  if (!caret_wanted_) return;
  stop_caret();
  start_caret();
}

}  // namespace text_window
