// The text window as part of a browser page: the page draws the cells as
// text, the title bar with its close box, the caret and the message boxes,
// and hands on the keys and commands the user gives it. The module waits for
// them without blocking the page (Asyncify): keys are taken only while a
// read waits, while a message box is up, and in the inactive state. Under
// node, or in a page without a window, there is no view and the program
// runs on the plain streams.
#pragma once

#include <string_view>

#include "platform/text_window/read_outcome.hpp"
#include "platform/text_window/text_window.hpp"
#include "platform/text_window/view_contract.hpp"

namespace text_window {

class BrowserView : public ViewKeepingClosingStatus {
 public:
  ~BrowserView() { close(); }

  // The view's members are as TextWindowView (view_contract.hpp) says.
  // Opening fails when the host has no page with a window to draw in;
  // closing takes the window off the page.
  bool open(int closing_status);
  void close();

  // Draws the cells, the cursor and the title.
  void show(const TextWindow& window);
  ReadOutcome read_line(TextWindow& window);
  void wait_until_closed(const TextWindow& window);
  // Always true: closing the window while the box is up ends the program
  // with the closing status.
  bool message_box(const TextWindow& window, std::string_view caption, std::string_view text);

 private:
  void draw(const TextWindow& window, bool caret);

  bool opened_ = false;
};

static_assert(TextWindowView<BrowserView>);
// The view of a build that names this header (platform/CMakeLists.txt).
using WindowView = BrowserView;

}  // namespace text_window
