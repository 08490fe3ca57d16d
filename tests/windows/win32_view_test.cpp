// The system's window driven in-process with posted messages, as the keys
// and commands of a person arrive: what line input makes of them, seen
// through the window model, and the title and caret the window shows.
// Needs a display: run by window-test inside its virtual one.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/text_window/read_outcome.hpp"
#include "platform/text_window/text_window.hpp"
#include "platform/text_window/win32/win32_view.hpp"

namespace {

using text_window::ReadOutcome;
using text_window::TextWindow;
using text_window::Win32View;

struct Message {
  UINT kind;
  WPARAM w;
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
  for (const Message& m : messages) ASSERT_NE(PostMessageW(window, m.kind, m.w, 0), 0);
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
        Case{"OtherControlsIgnored", typed(L"1\t\x01\x1b" L"2") + kEnter, ReadOutcome::line_ready, "12\n", "12"},
        // Windows ANSI: º is 0xBA, the euro sign 0x80; a character it lacks is refused.
        Case{"AnsiCharacters", typed(L"\u00BA\u20AC\u30A2x") + kEnter, ReadOutcome::line_ready, "\xBA\x80x\n",
             "\xBA\x80x"},
        Case{"CtrlZEndsTheInput", typed(L"5\x1a"), ReadOutcome::line_ready, "5", "5"},
        Case{"CtrlC", typed(L"12\x03"), ReadOutcome::break_key, "", "12"},
        Case{"CtrlBreak", typed(L"9") + std::vector<Message>{{WM_KEYDOWN, VK_CANCEL}}, ReadOutcome::break_key, "", "9"},
        Case{"Close", typed(L"4") + std::vector<Message>{{WM_CLOSE, 0}}, ReadOutcome::closed, "", "4"},
        Case{"CloseFromTheSystemMenu", std::vector<Message>{{WM_SYSCOMMAND, SC_CLOSE}}, ReadOutcome::closed, "", ""}),
    [](const auto& test) { return std::string(test.param.name); });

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

SIZE cell_size() {
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ before = SelectObject(screen, GetStockObject(ANSI_FIXED_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, before);
  ReleaseDC(nullptr, screen);
  return {metrics.tmAveCharWidth, metrics.tmHeight};
}

bool has_style(HWND window, LONG style) { return (GetWindowLongW(window, GWL_STYLE) & style) != 0; }

// The whole text area fits without scroll bars; made smaller, the window
// scrolls, and the view follows the cursor down to the last row.
TEST(Win32View, SizedForTheTextAreaWithScrollBarsOnlyWhenSmaller) {
  Opened w;
  const HWND window = w.view.handle();
  const SIZE cell = cell_size();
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

}  // namespace
