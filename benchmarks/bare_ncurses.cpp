// The least an ncurses program does for a screen like tamrel's first
// prompt: start, draw a title bar and 25 rows of text once, refresh, end.
#include <curses.h>

#include <clocale>
#include <string_view>

#include "tests/support/dialogue_text.hpp"

namespace {

// The banner, two empty rows and the first prompt.
constexpr std::string_view kRows[] = {
    dialogue_text::kTamrelBanner[0],
    dialogue_text::kTamrelBanner[1],
    dialogue_text::kTamrelBanner[2],
    dialogue_text::kTamrelBanner[3],
    dialogue_text::kTamrelBanner[4],
    dialogue_text::kTamrelBanner[5],
    "",
    "",
    dialogue_text::kViscosityPrompt100,
};
constexpr int kTextRows = 25;

void draw_title_bar() {
  attrset(A_REVERSE);
  mvhline(0, 0, ' ', COLS);
  mvaddstr(0, 1, "bare_ncurses");
  attrset(A_NORMAL);
}

void draw_text() {
  int row = 0;
  for (const std::string_view text : kRows) mvaddnstr(1 + row++, 0, text.data(), static_cast<int>(text.size()));
  for (; row < kTextRows; ++row) mvhline(1 + row, 0, ' ', COLS);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  if (initscr() == nullptr) return 1;
  draw_title_bar();
  draw_text();
  refresh();
  endwin();
  return 0;
}
