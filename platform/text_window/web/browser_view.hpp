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

namespace text_window {

class BrowserView {
 public:
  BrowserView() = default;
  ~BrowserView() { close(); }
  BrowserView(const BrowserView&) = delete;
  BrowserView& operator=(const BrowserView&) = delete;

  // False when the host has no page with a window to draw in.
  bool open(int closing_status);
  void set_closing_status(int status) { closing_status_ = status; }
  // Takes the window off the page. Safe to call more than once.
  void close();

  // Draws the cells, the cursor and the title; the view follows the cursor.
  void show(const TextWindow& window);
  // Line input until the window has a line for the program to read.
  ReadOutcome read_line(TextWindow& window);
  // The inactive window: scrolling only, until it is closed.
  void wait_until_closed(const TextWindow& window);
  // A modal box over the window. Always true: closing the window while it
  // is up ends the program with the closing status.
  bool message_box(const TextWindow& window, std::string_view caption, std::string_view text);

 private:
  void draw(const TextWindow& window, bool caret);

  bool opened_ = false;
  int closing_status_ = 0;
};

}  // namespace text_window
