// Where tamrel's window puts its parts on a terminal of a given size: the
// title in its bar, the columns in view with their markers, message boxes.
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "platform/text_window/window_layout.hpp"
#include "support/by_name.hpp"

namespace {

using namespace text_window::layout;

// --- the title ---------------------------------------------------------------

struct TitleCase {
  const char* name;
  // Columns taken by each character in turn, so an index here is a character's position, not a
  // screen column.
  std::vector<int> widths;
  int room;
  int ellipsis_width;
  // The title keeps the characters before head and those from tail_start on, with the ellipsis
  // between them when shortened is true. A title that fits has both equal to its length.
  TitleFit expected;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> repeated(int width, int count) { return std::vector<int>(static_cast<std::size_t>(count), width); }

// The first vector is taken by value, so appending to it leaves the caller's untouched.
std::vector<int> concatenated(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// LongPath keeps 10 characters, the ellipsis and the last 50 of 75: 10 + 1 + 50 fills the 61
// columns. With two-column characters and a room of 60, 5 and 24 of them take 10 + 1 + 48 = 59,
// and the spare column stays empty because half a character cannot be drawn. After nine narrow
// characters the head stops at 9, as a wide one would take it to 11 columns. A room of 15 drops
// the head altogether: 1 + 14.
const TitleCase kTitleCases[] = {
    {"FitsExactly", repeated(1, 61), 61, 1, {61, 61, false}},
    {"LongPath", repeated(1, 75), 61, 1, {10, 25, true}},
    {"ThreeDotEllipsis", repeated(1, 75), 61, 3, {10, 27, true}},
    // Forty characters but eighty columns.
    {"WideCharacters", repeated(2, 40), 61, 1, {5, 15, true}},
    {"WideCharactersNeverSplit", repeated(2, 40), 60, 1, {5, 16, true}},
    {"WideCharacterAtTheHeadsEnd", concatenated(repeated(1, 9), repeated(2, 40)), 61, 1, {9, 24, true}},
    {"NarrowBarKeepsOnlyTheEnd", repeated(1, 30), 15, 1, {0, 16, true}},
    {"NoRoomForTheEllipsis", repeated(1, 30), 0, 1, {0, 30, true}},
};

class TitleFitting : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleFitting, KeepsWholeCharactersWithinTheRoom) {
  const TitleCase& c = GetParam();
  const TitleFit fit = fit_title(c.widths.data(), c.widths.size(), c.room, c.ellipsis_width);
  EXPECT_EQ(fit.head, c.expected.head);
  EXPECT_EQ(fit.tail_start, c.expected.tail_start);
  EXPECT_EQ(fit.shortened, c.expected.shortened);
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleFitting, ::testing::ValuesIn(kTitleCases), test_support::ByName());

// Whatever the mix of widths, what is drawn never passes the room it has.
TEST(TitleFitting, NeverTakesMoreColumnsThanTheRoom) {
  // 25 characters in 38 columns, so the rooms tried below cover both shortened titles, up to 37,
  // and whole ones, from 38.
  const std::vector<int> mixed = concatenated(concatenated(repeated(1, 7), repeated(2, 13)), repeated(1, 5));
  for (int room = 1; room <= 60; ++room) {
    const TitleFit fit = fit_title(mixed.data(), mixed.size(), room, 3);
    const int drawn = std::accumulate(mixed.begin(), mixed.begin() + static_cast<long>(fit.head), 0) +
                      (fit.shortened ? 3 : 0) +
                      std::accumulate(mixed.begin() + static_cast<long>(fit.tail_start), mixed.end(), 0);
    // In a room of 1 or 2 the three-column ellipsis alone is already too wide, so the bound never
    // goes below 3.
    EXPECT_LE(drawn, std::max(room, 3)) << "room " << room;
    // Were head past tail_start, the characters between them would be drawn twice.
    EXPECT_LE(fit.head, fit.tail_start) << "room " << room;
  }
}

// --- the text area ---------------------------------------------------------------

TEST(ViewColumns, AWideEnoughTerminalShowsEveryColumnWithoutMarkers) {
  for (const int screen : {80, 132}) {
    const ViewColumns view(80, screen);
    EXPECT_FALSE(view.has_markers());
    EXPECT_EQ(view.count(0), 80);
    EXPECT_EQ(view.largest_left(), 0);
    EXPECT_EQ(view.follow(0, 79), 0);
  }
}

TEST(ViewColumns, ANarrowTerminalKeepsItsEdgesForMarkers) {
  const ViewColumns view(80, 60);
  EXPECT_TRUE(view.has_markers());
  EXPECT_EQ(view.origin(0), 0);
  EXPECT_EQ(view.count(0), 59) << "the last column is the right marker's";
  // The left marker costs a column only once the view is scrolled: 59 columns show at left 0, but
  // 58 at left 8, starting from screen column 1.
  EXPECT_EQ(view.origin(8), 1) << "scrolled right, the first column is the left marker's";
  EXPECT_EQ(view.count(8), 58);
  EXPECT_EQ(view.largest_left(), 22) << "columns 22 to 79 in view";
}

// The view shows 58 columns once scrolled, so column 70 needs left 70 - 57 = 13. Column 59 needs
// 2, not 1: unscrolled the view ends at 58, and at left 1 the new left marker takes the column
// gained, so it would still end at 58. A left beyond the largest, such as 40, is brought back to
// 22.
struct Following {
  const char* name;
  int left, column;
  int followed;  // follow(left, column)
  int typed;     // showing_start(column)
};

void PrintTo(const Following& f, std::ostream* os) { *os << f.name; }

// On a 60-column terminal.
const Following kFollowing[] = {
    {"InViewStays", 8, 30, 8, 0},
    {"LeftOfTheView", 8, 1, 1, 0},
    {"RightOfTheView", 0, 70, 13, 13},
    {"LastColumnOfTheWindow", 0, 79, 22, 22},
    {"LastColumnShownUnscrolled", 0, 58, 0, 0},
    {"FirstColumnNeedingAScroll", 0, 59, 2, 2},
    {"BeyondTheLargestLeft", 40, 50, 22, 0},
};

class ViewFollowing : public ::testing::TestWithParam<Following> {};

TEST_P(ViewFollowing, ShowsTheColumn) {
  const ViewColumns view(80, 60);
  const Following& f = GetParam();
  EXPECT_EQ(view.follow(f.left, f.column), f.followed);
  EXPECT_EQ(view.showing_start(f.column), f.typed);
  // Whatever the table says, both answers must really bring the column into view.
  for (const int left : {view.follow(f.left, f.column), view.showing_start(f.column)}) {
    EXPECT_GE(f.column, left);
    EXPECT_LT(f.column, left + view.count(left));
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, ViewFollowing, ::testing::ValuesIn(kFollowing), test_support::ByName());

// --- message boxes ---------------------------------------------------------------

const BoxContent kOneLine{6, 1, 19};  // "tamrel", "log10: DOMAIN error"
// Same order as above: caption width, number of lines, text width.
const BoxContent kThreeLines{24, 3, 40};

// The caption has to stay first, since InsideAndApart holds index 0 to the rules of the top edge.
// Only line_count entries of text are taken.
std::vector<Span> parts(const BoxLayout& b) {
  std::vector<Span> all{b.caption, b.icon, b.stop_label, b.ok};
  for (int i = 0; i < b.line_count; ++i) all.push_back(b.text[i]);
  return all;
}

::testing::AssertionResult InsideAndApart(const BoxLayout& b) {
  const std::vector<Span> all = parts(b);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Span& s = all[i];
    // A part given up for lack of room has no cells to check.
    if (!s.shown()) continue;
    // Spans are relative to the box, not the screen. In a box 31 wide the caption may use columns
    // 2 to 28 of row 0, and every other part columns 1 to 29 of the rows between the edges.
    const bool in_top_edge = i == 0 && s.row == 0 && s.column >= 2 && s.column + s.width <= b.width - 2;
    const bool inside = s.row >= 1 && s.row <= b.height - 2 && s.column >= 1 && s.column + s.width <= b.width - 1;
    if (!(i == 0 ? in_top_edge : inside)) {
      return ::testing::AssertionFailure() << "part " << i << " at row " << s.row << ", column " << s.column
                                           << ", width " << s.width << " is not inside the frame";
    }
    for (std::size_t k = 0; k < i; ++k) {
      const Span& o = all[k];
      // Spans are half-open, so one that starts in the column where another ends is beside it, not
      // over it.
      if (o.shown() && o.row == s.row && o.column < s.column + s.width && s.column < o.column + o.width) {
        return ::testing::AssertionFailure() << "parts " << k << " and " << i << " share cells on row " << s.row;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(MessageBoxLayout, AtItsSizeShowsEverything) {
  const BoxLayout b = lay_out_box(kOneLine, 25, 80, 26, 80);
  ASSERT_TRUE(b.framed);
  EXPECT_EQ(b.width, 31);
  EXPECT_EQ(b.height, 7);
  EXPECT_EQ(b.caption.width, 6);
  EXPECT_EQ(b.icon.width, 3);
  EXPECT_EQ(b.stop_label.width, 4);
  // Must hold before text[0] is read below.
  ASSERT_EQ(b.line_count, 1);
  EXPECT_EQ(b.text[0].width, 19);
  EXPECT_EQ(b.ok_label, kOkButton);
  EXPECT_EQ(b.ok.width, 8);
  EXPECT_TRUE(InsideAndApart(b));
}

TEST(MessageBoxLayout, InATwentyBySixTerminalKeepsItsPartsApart) {
  // The box would like 31 by 7, so both its width and its height are cut to the screen here.
  const BoxLayout b = lay_out_box(kOneLine, 5, 20, 6, 20);
  ASSERT_TRUE(b.framed);
  EXPECT_EQ(b.width, 20);
  EXPECT_EQ(b.height, 6);
  EXPECT_TRUE(b.icon.shown());
  EXPECT_TRUE(b.stop_label.shown());
  ASSERT_EQ(b.line_count, 1);
  EXPECT_EQ(b.text[0].width, 10) << "the text is cut at the frame";
  EXPECT_EQ(b.ok_label, kOkButton);
  EXPECT_TRUE(InsideAndApart(b));
}

// Every screen size up to one larger than the box.
TEST(MessageBoxLayout, AtAnySizeStaysInsideItsFrame) {
  for (const BoxContent& content : {kOneLine, kThreeLines}) {
    for (int rows = 1; rows <= 12; ++rows) {
      for (int columns = 1; columns <= 60; ++columns) {
        const BoxLayout b = lay_out_box(content, rows - 1, columns, rows, columns);
        EXPECT_EQ(b.framed, rows >= 2 && columns >= 2) << rows << "x" << columns;
        // Below two rows or two columns there is no frame to measure the parts against.
        if (!b.framed) continue;
        // The box as a whole is held to the screen here; its parts are then checked against the
        // box.
        EXPECT_TRUE(b.top >= 0 && b.left >= 0 && b.top + b.height <= rows && b.left + b.width <= columns)
            << rows << "x" << columns;
        EXPECT_TRUE(InsideAndApart(b)) << rows << " rows, " << columns << " columns";
      }
    }
  }
}

}  // namespace
