// The system's window driven in-process with posted messages, as the keys
// and commands of a person arrive: what line input makes of them, seen
// through the window model, and the title, font, caret, scrolling and
// message boxes the window shows. Needs a display: run by window-test
// inside its virtual one.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/text_window/read_outcome.hpp"
#include "platform/text_window/text_window.hpp"
#include "platform/text_window/win32/win32_view.hpp"
#include "tests/support/by_name.hpp"

namespace {

using text_window::ReadOutcome;
using text_window::TextWindow;
using text_window::Win32View;

struct Message {
  UINT kind;
  WPARAM w;
  LPARAM l = 0;
};

Message ch(wchar_t c) { return {WM_CHAR, c}; }

std::vector<Message> typed(const std::wstring& text) {
  std::vector<Message> messages;
  for (const wchar_t c : text) messages.push_back(ch(c));
  return messages;
}

std::vector<Message> operator+(std::vector<Message> a, const std::vector<Message>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<Message> kEnter = {ch(L'\r')};

std::string trimmed_row(const TextWindow& w, int row) {
  std::string text(w.row_text(row));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string read_all(TextWindow& w) {
  std::string got;
  while (!w.needs_line()) {
    const int c = w.get();
    if (c < 0) break;
    got += static_cast<char>(c);
  }
  return got;
}

std::wstring title_of(HWND window) {
  wchar_t text[256];
  const int n = GetWindowTextW(window, text, 256);
  return std::wstring(text, static_cast<std::size_t>(n));
}

void post_all(HWND window, const std::vector<Message>& messages) {
  for (const Message& m : messages) ASSERT_NE(PostMessageW(window, m.kind, m.w, m.l), 0);
}

// The window opens at the first output; its messages are posted while no
// read waits, and taken once one does.
struct Opened {
  TextWindow model{"C:\\oil\\tamrel.exe"};
  Win32View view;
  Opened() {
    view.open(255);
    model.write("prompt:\r\n");
    view.show(model);
  }
};

struct Case {
  const char* name;
  std::vector<Message> messages;
  ReadOutcome outcome;
  std::string handed_on;  // the line the program reads
  std::string echoed;     // the row under the prompt
};

class LineInput : public ::testing::TestWithParam<Case> {};

TEST_P(LineInput, TakesThePostedKeys) {
  Opened w;
  ASSERT_NE(w.view.handle(), nullptr);
  post_all(w.view.handle(), GetParam().messages);
  EXPECT_EQ(w.view.read_line(w.model), GetParam().outcome);
  EXPECT_EQ(read_all(w.model), GetParam().handed_on);
  EXPECT_EQ(trimmed_row(w.model, 1), GetParam().echoed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineInput,
    ::testing::Values(
        Case{"Digits", typed(L"100") + kEnter, ReadOutcome::line_ready, "100\n", "100"},
        Case{"Backspace", typed(L"12\b3") + kEnter, ReadOutcome::line_ready, "13\n", "13"},
        Case{"BackspaceOnEmptyLine", typed(L"\b\b7") + kEnter, ReadOutcome::line_ready, "7\n", "7"},
        Case{"OtherControlsIgnored",
             typed(L"1\t\x01\x1b"
                   L"2") +
                 kEnter,
             ReadOutcome::line_ready, "12\n", "12"},
        // Windows ANSI: º is 0xBA, the euro sign 0x80; a character it lacks is refused.
        Case{"AnsiCharacters", typed(L"\u00BA\u20AC\u30A2x") + kEnter, ReadOutcome::line_ready, "\xBA\x80x\n",
             "\xBA\x80x"},
        Case{"CtrlZEndsTheInput", typed(L"5\x1a"), ReadOutcome::line_ready, "5", "5"},
        Case{"CtrlC", typed(L"12\x03"), ReadOutcome::break_key, "", "12"},
        Case{"CtrlBreak", typed(L"9") + std::vector<Message>{{WM_KEYDOWN, VK_CANCEL}}, ReadOutcome::break_key, "", "9"},
        Case{"Close", typed(L"4") + std::vector<Message>{{WM_CLOSE, 0}}, ReadOutcome::closed, "", "4"},
        Case{"CloseFromTheSystemMenu", std::vector<Message>{{WM_SYSCOMMAND, SC_CLOSE}}, ReadOutcome::closed, "", ""}),
    test_support::ByName());

TEST(Win32View, TitleFollowsTheModel) {
  Opened w;
  EXPECT_EQ(title_of(w.view.handle()), L"C:\\oil\\tamrel.exe");
  w.model.end_step();
  PostMessageW(w.view.handle(), WM_CLOSE, 0, 0);
  w.view.wait_until_closed(w.model);
  EXPECT_EQ(title_of(w.view.handle()), L"(Inactive C:\\oil\\tamrel.exe)");
}

// In the inactive state keys do nothing, break keys included; closing ends it.
TEST(Win32View, InactiveWindowWaitsForClosingOnly) {
  Opened w;
  w.model.end_step();
  post_all(w.view.handle(), typed(L"12\x03\r") + std::vector<Message>{{WM_KEYDOWN, VK_CANCEL}, {WM_CLOSE, 0}});
  w.view.wait_until_closed(w.model);
  EXPECT_EQ(trimmed_row(w.model, 1), "");
  EXPECT_TRUE(w.model.needs_line());
}

TEST(Win32View, OutputScrollsTheModelAndTheCaretFollowsTheCursor) {
  Opened w;
  for (int i = 0; i < 30; ++i) w.model.write("line\r\n");
  w.model.write("last");
  w.view.show(w.model);
  EXPECT_EQ(trimmed_row(w.model, TextWindow::kRows - 1), "last");
  post_all(w.view.handle(), typed(L"ab") + kEnter);
  ASSERT_EQ(w.view.read_line(w.model), ReadOutcome::line_ready);
  EXPECT_EQ(trimmed_row(w.model, TextWindow::kRows - 2), "lastab");
  EXPECT_EQ(read_all(w.model), "ab\n");
}

HFONT font_of(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

struct FontFacts {
  TEXTMETRICW metrics{};
  SIZE cell{};
  bool has_ordinal_indicator = false;  // º, which the prompts show as 0xBA
  std::wstring face;
};

FontFacts facts_of(HFONT font) {
  FontFacts f;
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ before = SelectObject(screen, font);
  GetTextMetricsW(screen, &f.metrics);
  SIZE letter{};
  GetTextExtentPoint32W(screen, L"M", 1, &letter);
  f.cell = {letter.cx, f.metrics.tmHeight};
  WORD glyph = 0;
  GetGlyphIndicesW(screen, L"\u00BA", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
  f.has_ordinal_indicator = glyph != 0xFFFF;
  wchar_t face[LF_FACESIZE];
  const int n = GetTextFaceW(screen, LF_FACESIZE, face);
  f.face.assign(face, static_cast<std::size_t>(std::max(n - 1, 0)));
  SelectObject(screen, before);
  ReleaseDC(nullptr, screen);
  return f;
}

SIZE cell_size(HWND window) { return facts_of(font_of(window)).cell; }

bool has_style(HWND window, LONG style) { return (GetWindowLongW(window, GWL_STYLE) & style) != 0; }

// The whole text area fits without scroll bars; made smaller, the window
// scrolls, and the view follows the cursor down to the last row.
TEST(Win32View, SizedForTheTextAreaWithScrollBarsOnlyWhenSmaller) {
  Opened w;
  const HWND window = w.view.handle();
  const SIZE cell = cell_size(window);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, TextWindow::kColumns * cell.cx);
  EXPECT_EQ(client.bottom, TextWindow::kRows * cell.cy);
  EXPECT_FALSE(has_style(window, WS_VSCROLL));
  EXPECT_FALSE(has_style(window, WS_HSCROLL));

  SetWindowPos(window, nullptr, 0, 0, 20 * cell.cx, 10 * cell.cy, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(has_style(window, WS_VSCROLL));
  EXPECT_TRUE(has_style(window, WS_HSCROLL));
  for (int i = 0; i < 30; ++i) w.model.write("line\r\n");
  w.view.show(w.model);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS | SIF_PAGE;
  GetScrollInfo(window, SB_VERT, &info);
  EXPECT_EQ(info.nPos + static_cast<int>(info.nPage), TextWindow::kRows);
}

TEST(Win32View, ClosedWindowIsGoneAndCloseIsSafeTwice) {
  Opened w;
  const HWND window = w.view.handle();
  w.view.close();
  w.view.close();
  EXPECT_EQ(w.view.handle(), nullptr);
  EXPECT_FALSE(IsWindow(window));
}

// The window's font: TrueType, fixed pitch, the ANSI character set with º
// among its glyphs, and the whole text area in view at first.
TEST(Win32View, TrueTypeFixedPitchAnsiFont) {
  Opened w;
  const HFONT font = font_of(w.view.handle());
  ASSERT_NE(font, nullptr);
  const FontFacts f = facts_of(font);
  std::printf("font: %ls, cell %ldx%ld\n", f.face.c_str(), f.cell.cx, f.cell.cy);
  EXPECT_NE(f.metrics.tmPitchAndFamily & TMPF_TRUETYPE, 0);
  EXPECT_EQ(f.metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // set means variable pitch
  EXPECT_EQ(f.metrics.tmCharSet, ANSI_CHARSET);
  EXPECT_TRUE(f.has_ordinal_indicator);
}

// --- steps taken inside the view's loops ----------------------------------------------

// Runs each step in turn, one a timer tick, inside whichever message loop
// the view runs then (a read, the inactive state, a message box); a timer
// message comes only once the posted ones before it are taken.
class Steps {
 public:
  explicit Steps(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, tick);
  }
  ~Steps() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  bool all_taken() const { return next_ == steps_.size(); }

 private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_ == nullptr || current_->all_taken()) return;
    current_->steps_[current_->next_++]();
  }
  static inline Steps* current_ = nullptr;
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  UINT_PTR timer_ = 0;
};

// The client area made `columns` by `rows` cells, the frame kept.
void set_client_cells(HWND window, int columns, int rows) {
  const SIZE cell = cell_size(window);
  RECT outer{}, client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const int frame_x = (outer.right - outer.left) - client.right;
  const int frame_y = (outer.bottom - outer.top) - client.bottom;
  SetWindowPos(window, nullptr, 0, 0, columns * cell.cx + frame_x, rows * cell.cy + frame_y,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int scroll_position(HWND window, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  GetScrollInfo(window, bar, &info);
  return info.nPos;
}

int scroll_page(HWND window, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_PAGE;
  GetScrollInfo(window, bar, &info);
  return static_cast<int>(info.nPage);
}

// The cursor's cell in view, and the caret on it.
void expect_caret_on_cursor(HWND window, const TextWindow& model, const char* when) {
  SCOPED_TRACE(when);
  const SIZE cell = cell_size(window);
  RECT client{};
  GetClientRect(window, &client);
  const int left = scroll_position(window, SB_HORZ), top = scroll_position(window, SB_VERT);
  const int x = (model.cursor_column() - left) * cell.cx, y = (model.cursor_row() - top) * cell.cy;
  EXPECT_GE(x, 0);
  EXPECT_LE(x + cell.cx, client.right);
  EXPECT_GE(y, 0);
  EXPECT_LE(y + cell.cy, client.bottom);
  POINT caret{};
  ASSERT_NE(GetCaretPos(&caret), 0);
  EXPECT_EQ(caret.x, x);
  EXPECT_GE(caret.y, y);
  EXPECT_LT(caret.y, y + cell.cy);
}

// Each size change places the view and the caret again: made smaller, the
// cursor stays in view; typed at, then made larger and maximised, the view
// goes back to the left edge and the caret with it.
TEST(Win32View, CaretAndViewFollowEverySizeChange) {
  Opened w;
  const HWND window = w.view.handle();
  SetForegroundWindow(window);
  SetFocus(window);
  w.model.write(std::string(73, 'x'));
  w.view.show(w.model);
  Steps steps({
      [&] { expect_caret_on_cursor(window, w.model, "full size"); },
      [&] { set_client_cells(window, 20, 10); },
      [&] { expect_caret_on_cursor(window, w.model, "smaller"); },
      [&] { PostMessageW(window, WM_CHAR, L'7', 0); },
      [&] { set_client_cells(window, TextWindow::kColumns, TextWindow::kRows); },
      [&] {
        EXPECT_EQ(scroll_position(window, SB_HORZ), 0);
        expect_caret_on_cursor(window, w.model, "larger again");
        set_client_cells(window, 30, 5);
      },
      [&] { ShowWindow(window, SW_MAXIMIZE); },
      [&] {
        expect_caret_on_cursor(window, w.model, "maximised");
        PostMessageW(window, WM_CHAR, L'\r', 0);
      },
  });
  ASSERT_EQ(w.view.read_line(w.model), ReadOutcome::line_ready);
  EXPECT_TRUE(steps.all_taken());
  EXPECT_EQ(read_all(w.model), "7\n");
}

// The wheel scrolls the view as the system's settings say, a notch at a
// time (half notches add up), tilted sideways too; never past the text.
TEST(Win32View, MouseWheelScrollsTheView) {
  Opened w;
  const HWND window = w.view.handle();
  UINT lines = 3, columns = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &columns, 0);
  set_client_cells(window, 20, 10);
  const int most_down = TextWindow::kRows - scroll_page(window, SB_VERT);
  const int most_right = TextWindow::kColumns - scroll_page(window, SB_HORZ);
  const int down = std::min<int>(static_cast<int>(lines), most_down);
  const int right = std::min<int>(static_cast<int>(columns), most_right);
  struct Turn {
    UINT message;
    int delta;
    int top, left;  // the view afterwards
  };
  const Turn turns[] = {
      {WM_MOUSEWHEEL, -WHEEL_DELTA, down, 0},
      {WM_MOUSEWHEEL, WHEEL_DELTA, 0, 0},
      {WM_MOUSEWHEEL, WHEEL_DELTA, 0, 0},  // at the top already
      {WM_MOUSEWHEEL, -WHEEL_DELTA / 2, 0, 0},
      {WM_MOUSEWHEEL, -WHEEL_DELTA / 2, down, 0},
      {WM_MOUSEWHEEL, -20 * WHEEL_DELTA, most_down, 0},
      {WM_MOUSEHWHEEL, WHEEL_DELTA, most_down, right},
      {WM_MOUSEHWHEEL, -WHEEL_DELTA, most_down, 0},
  };
  std::vector<std::function<void()>> actions;
  for (const Turn& t : turns) {
    actions.push_back(
        [&, t] { PostMessageW(window, t.message, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(t.delta))), 0); });
    actions.push_back([&, t] {
      EXPECT_EQ(scroll_position(window, SB_VERT), t.top) << t.delta;
      EXPECT_EQ(scroll_position(window, SB_HORZ), t.left) << t.delta;
    });
  }
  actions.push_back([&] { PostMessageW(window, WM_CLOSE, 0, 0); });
  w.model.end_step();
  Steps steps(std::move(actions));
  w.view.wait_until_closed(w.model);
  EXPECT_TRUE(steps.all_taken());
}

// Moved to a monitor of twice the DPI in a window of the same size, the
// text is twice as large and scrolls; back, it fits again.
TEST(Win32View, FontFollowsTheDpi) {
  Opened w;
  const HWND window = w.view.handle();
  const int dpi = static_cast<int>(GetDpiForWindow(window));
  const LONG height = facts_of(font_of(window)).metrics.tmHeight;
  RECT same{};
  GetWindowRect(window, &same);
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi), reinterpret_cast<LPARAM>(&same));
  EXPECT_NEAR(facts_of(font_of(window)).metrics.tmHeight, 2 * height, 2);
  // About half the text area in view, less the room the scroll bars take.
  EXPECT_NEAR(scroll_page(window, SB_VERT), TextWindow::kRows / 2 - 1, 2);
  EXPECT_NEAR(scroll_page(window, SB_HORZ), TextWindow::kColumns / 2 - 2, 3);
  EXPECT_TRUE(has_style(window, WS_VSCROLL));
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&same));
  EXPECT_EQ(facts_of(font_of(window)).metrics.tmHeight, height);
  EXPECT_FALSE(has_style(window, WS_VSCROLL));
  EXPECT_FALSE(has_style(window, WS_HSCROLL));
}

// --- selecting and copying ---------------------------------------------------------

std::wstring clipboard_text() {
  std::wstring text = L"(no text)";
  if (OpenClipboard(nullptr) == 0) return L"(the clipboard cannot be opened)";
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = wide;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void set_clipboard_text(const std::wstring& text) {
  ASSERT_NE(OpenClipboard(nullptr), 0);
  EmptyClipboard();
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// The mouse at the left edge of a cell, halfway down it: the place before that cell.
struct Cell {
  int row, column;
};

std::vector<Message> drag(HWND window, Cell from, Cell to) {
  const SIZE cell = cell_size(window);
  const auto at = [&](Cell c) { return MAKELPARAM(c.column * cell.cx, c.row * cell.cy + cell.cy / 2); };
  return {{WM_LBUTTONDOWN, MK_LBUTTON, at(from)}, {WM_MOUSEMOVE, MK_LBUTTON, at(to)}, {WM_LBUTTONUP, 0, at(to)}};
}

const std::vector<Message> kCtrlC = {ch(L'\x03')};
const std::vector<Message> kCtrlInsert = {{WM_KEYDOWN, VK_INSERT}};
const std::vector<Message> kMenuCopy = {{WM_SYSCOMMAND, Win32View::kCopyCommand}};
const std::vector<Message> kMenuSelectAll = {{WM_SYSCOMMAND, Win32View::kSelectAllCommand}};

// The results as the window shows them: º is 0xBA in Windows ANSI and
// U+00BA on the clipboard.
struct Results : Opened {
  Results() {
    model.write(
        " at 100 \xBA"
        "F\r\n");
    model.write(" The mean molecular weight is 35386178\r\n");
    view.show(model);
  }
};

// Ctrl+Insert is read with the keyboard's state, where Ctrl is held down.
class CtrlHeld {
 public:
  CtrlHeld() {
    GetKeyboardState(before_);
    BYTE held[256];
    std::copy_n(before_, 256, held);
    held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    SetKeyboardState(held);
  }
  ~CtrlHeld() { SetKeyboardState(before_); }
  CtrlHeld(const CtrlHeld&) = delete;
  CtrlHeld& operator=(const CtrlHeld&) = delete;

 private:
  BYTE before_[256];
};

struct CopyCase {
  const char* name;
  std::function<std::vector<Message>(HWND)> messages;  // the read ends with Enter unless broken
  std::wstring clipboard;
  ReadOutcome outcome;
};

const std::wstring kUntouched = L"what was there";

class Copying : public ::testing::TestWithParam<CopyCase> {};

TEST_P(Copying, PutsTheSelectionOnTheClipboard) {
  const CopyCase& c = GetParam();
  set_clipboard_text(kUntouched);
  Results w;
  const CtrlHeld ctrl;
  post_all(w.view.handle(), c.messages(w.view.handle()) + typed(L"5") + kEnter);
  EXPECT_EQ(w.view.read_line(w.model), c.outcome);
  EXPECT_EQ(clipboard_text(), c.clipboard);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, Copying,
    ::testing::Values(
        CopyCase{"DragThenCtrlC",
                 [](HWND h) {
                   return drag(h, {2, 30}, {2, 38}) + kCtrlC;
                 },
                 L"35386178", ReadOutcome::line_ready},
        CopyCase{"DraggedBackwardsThenCtrlInsert",
                 [](HWND h) {
                   return drag(h, {2, 38}, {2, 30}) + kCtrlInsert;
                 },
                 L"35386178", ReadOutcome::line_ready},
        CopyCase{"AcrossRowsWithCrLf",
                 [](HWND h) {
                   return drag(h, {0, 0}, {2, 4}) + kMenuCopy;
                 },
                 L"prompt:\r\n at 100 \u00BAF\r\n The", ReadOutcome::line_ready},
        CopyCase{"SelectAllFromTheSystemMenu", [](HWND) { return kMenuSelectAll + kCtrlC; },
                 L"prompt:\r\n at 100 \u00BAF\r\n The mean molecular weight is 35386178", ReadOutcome::line_ready},
        // Nothing selected: Ctrl+C is the break key, and the menu's Copy and
        // Ctrl+Insert leave the clipboard alone.
        CopyCase{"ClickThenCtrlCIsTheBreakKey",
                 [](HWND h) {
                   return drag(h, {2, 30}, {2, 30}) + kCtrlC;
                 },
                 kUntouched, ReadOutcome::break_key},
        CopyCase{"NothingToCopy", [](HWND) { return kMenuCopy + kCtrlInsert; }, kUntouched, ReadOutcome::line_ready},
        // Copied, the selection goes; typing ends it too.
        CopyCase{"SecondCtrlCIsTheBreakKey", [](HWND) { return kMenuSelectAll + kCtrlC + kCtrlC; },
                 L"prompt:\r\n at 100 \u00BAF\r\n The mean molecular weight is 35386178", ReadOutcome::break_key},
        CopyCase{"TypingEndsTheSelection", [](HWND) { return kMenuSelectAll + typed(L"1") + kCtrlC; }, kUntouched,
                 ReadOutcome::break_key}),
    test_support::ByName());

// The results are copied in the inactive state too, where the break keys do nothing.
TEST(Win32View, InactiveWindowCopiesItsSelection) {
  set_clipboard_text(kUntouched);
  Results w;
  w.model.end_step();
  post_all(w.view.handle(),
           drag(w.view.handle(), {2, 30}, {2, 38}) + kCtrlC + kCtrlC + std::vector<Message>{{WM_CLOSE, 0}});
  w.view.wait_until_closed(w.model);
  EXPECT_EQ(clipboard_text(), L"35386178");
}

// The system menu has the window's Copy, greyed while nothing is selected, and Select All.
TEST(Win32View, SystemMenuHasCopyAndSelectAll) {
  Results w;
  const HWND window = w.view.handle();
  const HMENU menu = GetSystemMenu(window, FALSE);
  ASSERT_NE(menu, nullptr);
  wchar_t label[32];
  ASSERT_GT(GetMenuStringW(menu, Win32View::kCopyCommand, label, 32, MF_BYCOMMAND), 0);
  EXPECT_EQ(std::wstring(label), L"C&opy\tCtrl+C");
  ASSERT_GT(GetMenuStringW(menu, Win32View::kSelectAllCommand, label, 32, MF_BYCOMMAND), 0);
  EXPECT_EQ(std::wstring(label), L"Select &All");
  const auto copy_greyed = [&] {
    SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    return (GetMenuState(menu, Win32View::kCopyCommand, MF_BYCOMMAND) & MF_GRAYED) != 0;
  };
  EXPECT_TRUE(copy_greyed());
  SendMessageW(window, WM_SYSCOMMAND, Win32View::kSelectAllCommand, 0);
  EXPECT_FALSE(copy_greyed());
}

// --- message boxes ----------------------------------------------------------------------

BOOL CALLBACK note_box(HWND window, LPARAM found) {
  wchar_t name[16];
  GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND box_of_this_thread() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), note_box, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring text_of(HWND window) {
  wchar_t text[64];
  const int n = GetWindowTextW(window, text, 64);
  return std::wstring(text, static_cast<std::size_t>(std::max(n, 0)));
}

bool topmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void confirm(HWND box) {
  if (box != nullptr) PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// Owned by no window: with the window open, modal for the task (the window
// disabled while the box is up), closing the window not acted on; the
// dialogue then goes on.
TEST(Win32View, BoxBelongsToNoWindowAndHoldsOffClosing) {
  Opened w;
  const HWND window = w.view.handle();
  HWND box = nullptr;
  Steps steps({
      [&] {
        box = box_of_this_thread();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(text_of(box), L"tamrel.exe");
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        EXPECT_FALSE(IsWindowEnabled(window));
        EXPECT_FALSE(topmost(box));
        PostMessageW(window, WM_CLOSE, 0, 0);
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      },
      [&] {
        EXPECT_TRUE(IsWindow(window));
        EXPECT_TRUE(IsWindowVisible(box));
        confirm(box);
      },
  });
  EXPECT_TRUE(w.view.message_box(w.model, "tamrel.exe", "log10: DOMAIN error\n"));
  EXPECT_TRUE(steps.all_taken());
  EXPECT_TRUE(IsWindowEnabled(window));
  post_all(window, typed(L"5") + kEnter);
  EXPECT_EQ(w.view.read_line(w.model), ReadOutcome::line_ready);
  EXPECT_EQ(read_all(w.model), "5\n");
}

// Before the first output there is no window: the box is modal for the
// whole system, and opens none.
TEST(Win32View, BoxBeforeTheWindowIsSystemModal) {
  TextWindow model{"C:\\oil\\tamrel.exe"};
  Win32View view;
  view.open(255);
  HWND box = nullptr;
  Steps steps({[&] {
    box = box_of_this_thread();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    EXPECT_TRUE(topmost(box));
    confirm(box);
  }});
  EXPECT_TRUE(view.message_box(model, "tamrel.exe", "log10: SING error\n"));
  EXPECT_TRUE(steps.all_taken());
  EXPECT_EQ(view.handle(), nullptr);
}

// The session ending leaves whichever loop runs, from a read, the inactive
// state or a box alike, and leaves no quit message behind; a session that
// does not end changes nothing.
TEST(Win32View, SessionEndingLeavesEveryLoop) {
  enum class Where { reading, inactive, box };
  for (const Where where : {Where::reading, Where::inactive, Where::box}) {
    SCOPED_TRACE(static_cast<int>(where));
    Opened w;
    const HWND window = w.view.handle();
    Steps steps({
        [&] {
          EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
          SendMessageW(window, WM_ENDSESSION, FALSE, 0);  // cancelled by another program
        },
        [&] { SendMessageW(window, WM_ENDSESSION, TRUE, 0); },
        [&] {
          ADD_FAILURE() << "still in the loop";
          confirm(box_of_this_thread());
          PostMessageW(window, WM_CLOSE, 0, 0);
        },
    });
    switch (where) {
      case Where::reading: EXPECT_EQ(w.view.read_line(w.model), ReadOutcome::closed); break;
      case Where::inactive:
        w.model.end_step();
        w.view.wait_until_closed(w.model);
        break;
      case Where::box: EXPECT_FALSE(w.view.message_box(w.model, "tamrel.exe", "log10: DOMAIN error\n")); break;
    }
    MSG quit;
    EXPECT_EQ(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE), 0);
    // Once ended, every later loop is left at once.
    EXPECT_EQ(w.view.read_line(w.model), ReadOutcome::closed);
    EXPECT_FALSE(w.view.message_box(w.model, "tamrel.exe", "log10: DOMAIN error\n"));
  }
}

}  // namespace
