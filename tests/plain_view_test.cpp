// The view of a build without a text window, compiled in every build so
// that its header's check against the views' contract is made: it never
// opens, so the program takes the plain streams, and a read or a box that
// came to it anyway would end the program as a closed window does.
#include <gtest/gtest.h>

#include "platform/text_window/plain/plain_view.hpp"

namespace {

using text_window::PlainView;
using text_window::ReadOutcome;
using text_window::TextWindow;

TEST(PlainView, NeverOpensAndEndsAnyWaitAsClosed) {
  PlainView view;
  TextWindow window("t");
  EXPECT_FALSE(view.open(255));
  EXPECT_EQ(view.read_line(window), ReadOutcome::closed);
  EXPECT_FALSE(view.message_box(window, "caption", "text"));
}

}  // namespace
