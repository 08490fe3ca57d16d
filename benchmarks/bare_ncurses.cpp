// The least an ncurses program does for a screen like tamrel's first
// prompt: start, draw a title bar and 25 rows of text once, refresh, end.
#include <curses.h>

#include <clocale>

namespace {

constexpr const char* kRows[] = {
    "****************************************************************",
    "*                                                              *",
    "*   PROGRAM FOR THE ESTIMATION OF THE MEAN MOLECULAR WEIGHT    *",
    "*   OF PETROLEUM OILS FROM KINEMATIC VISCOSITY MEASUREMENTS    *",
    "*                                                              *",
    "****************************************************************",
    "",
    "",
    "insert the kinematic viscosity (cSt) of the petroleum oil at 100\u00baF (37.78\u00baC):",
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
  for (const char* text : kRows) mvaddstr(1 + row++, 0, text);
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
