// The window's selection: what a drag or Select All takes of the text, and
// the text a copy hands on.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/text_window/selection.hpp"
#include "platform/text_window/text_window.hpp"
#include "support/by_name.hpp"

namespace {

using text_window::Selection;
using text_window::TextPlace;
using text_window::TextWindow;

// Rows as the dialogue leaves them: a blank row between two of text, one
// with º (0xBA in Windows ANSI), a tab, and blank rows to the foot.
TextWindow results() {
  TextWindow w("C:\\oil\\tamrel.exe");
  w.write(" H100 = 268335.593750\r\n");
  w.write("\r\n");
  w.write(
      " at 100 \xBA"
      "F\tdone   \r\n");
  w.write(" The mean molecular weight is 35386178\r\n");
  return w;
}

std::string copied(const Selection& s, const TextWindow& w) {
  char text[Selection::kCopyCapacity];
  return std::string(text, s.copy_text(w, text));
}

struct Drag {
  const char* name;
  TextPlace from;
  std::optional<TextPlace> to;  // none: Select All
  std::string text;
};

void PrintTo(const Drag& d, std::ostream* os) { *os << d.name; }

const Drag kDrags[] = {
    {"AWord", {3, 30}, TextPlace{3, 38}, "35386178"},
    {"Backwards", {3, 38}, TextPlace{3, 30}, "35386178"},
    {"AClickSelectsNothing", {3, 30}, TextPlace{3, 30}, ""},
    {"TrailingBlanksLeftOut",
     {2, 0},
     TextPlace{2, 80},
     " at 100 \xBA"
     "F done"},
    {"AcrossRowsWithCrLf",
     {0, 8},
     TextPlace{3, 4},
     "268335.593750\r\n\r\n at 100 \xBA"
     "F done\r\n The"},
    {"BlankRowsAtTheEndLeftOut", {3, 30}, TextPlace{10, 5}, "35386178"},
    {"SelectAll",
     {7, 7},
     std::nullopt,
     " H100 = 268335.593750\r\n\r\n at 100 \xBA"
     "F done\r\n The mean molecular weight is 35386178"},
};

class Dragging : public ::testing::TestWithParam<Drag> {};

TEST_P(Dragging, CopiesTheTextBetweenTheTwoPlaces) {
  const Drag& d = GetParam();
  const TextWindow w = results();
  Selection s;
  s.start(d.from);
  if (d.to) {
    s.extend(*d.to);
  } else {
    s.select_all();
  }
  EXPECT_EQ(s.empty(), d.text.empty());
  EXPECT_EQ(copied(s, w), d.text);
}

INSTANTIATE_TEST_SUITE_P(Selections, Dragging, ::testing::ValuesIn(kDrags), test_support::ByName());

// What is drawn as selected: the cells between the two places, in reading order.
TEST(Selection, ContainsTheCellsBetweenItsPlaces) {
  Selection s;
  s.start({4, 10});
  s.extend({2, 70});
  EXPECT_FALSE(s.contains(2, 69));
  EXPECT_TRUE(s.contains(2, 70));
  EXPECT_TRUE(s.contains(2, 79));
  EXPECT_TRUE(s.contains(3, 0));
  EXPECT_TRUE(s.contains(4, 9));
  EXPECT_FALSE(s.contains(4, 10));
  EXPECT_FALSE(s.contains(5, 0));
  s.clear();
  EXPECT_TRUE(s.empty());
  EXPECT_FALSE(s.contains(3, 0));
}

// Beyond the text area the mouse still selects: to its start above it, to
// its end below it, to a row's end past its last column.
TEST(Selection, PlacesOutsideTheTextAreaAreItsEdges) {
  struct Case {
    int row, column;
    TextPlace place;
  } const cases[] = {
      {0, 0, {0, 0}},  {3, 80, {3, 80}}, {3, 200, {3, 80}},
      {3, -4, {3, 0}}, {-1, 40, {0, 0}}, {TextWindow::kRows, 3, {TextWindow::kRows - 1, 80}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Selection::place_at(c.row, c.column), c.place) << c.row << "," << c.column;
  }
}

// The whole text area, every row full and none blank, fits.
TEST(Selection, WholeFullTextAreaFits) {
  TextWindow w("t");
  w.write(std::string(TextWindow::kRows * TextWindow::kColumns - 1, 'x'));
  Selection s;
  s.select_all();
  const std::string text = copied(s, w);
  EXPECT_EQ(text.size(), Selection::kCopyCapacity - 3);  // no break after the last row, its last cell blank
  EXPECT_EQ(text.substr(0, 82), std::string(80, 'x') + "\r\n");
}

}  // namespace
