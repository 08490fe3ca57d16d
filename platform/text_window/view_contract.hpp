// What the text window program asks of the view that shows its window. Each
// host has one (window_view.hpp), so the console that holds it
// (window_console.hpp) is written once; each view's header checks its class
// against this. What the views have in common that is not their host's is
// written here once, as their bases.
#pragma once

#include <concepts>
#include <string_view>

#include "platform/text_window/read_outcome.hpp"
#include "platform/text_window/text_window.hpp"

namespace text_window {

// A view holds its host's window (or terminal) for the whole run, and
// closes it when destroyed: a copy would close it twice, so none is made.
template <class View>
concept TextWindowView = std::default_initializable<View> && !std::copy_constructible<View> &&
    requires(View& view, TextWindow& reading, const TextWindow& shown, std::string_view text, int status) {
  // Takes what the view needs of its host. False when the window cannot be
  // shown there: nothing was changed, and the program runs on the plain
  // streams. Where the program is ended from outside its own steps (by an
  // ending signal, the session ending, the page's window closed over a
  // box), `status` is its exit status.
  { view.open(status) } -> std::same_as<bool>;
  // The status for that from now on.
  view.set_closing_status(status);
  // Takes the window away and gives back what open() took. Safe to call
  // more than once; destroying the view does it too.
  view.close();

  // The window as it is now, its view scrolled so that the cursor is
  // visible: on screen when this returns.
  view.show(shown);
  // Line input (line_editor.hpp) until the window has a line for the
  // program to read, a break key ends the read, or the window is closed.
  { view.read_line(reading) } -> std::same_as<ReadOutcome>;
  // The inactive window: scrolling only, until it is closed.
  view.wait_until_closed(shown);
  // A modal box over the window with the stop icon, the caption (UTF-8, as
  // the file name it comes from) and the text (Windows ANSI), and one OK
  // button. True once confirmed; false when the window was closed (its
  // host gone) meanwhile, and the program is to end.
  { view.message_box(shown, text, text) } -> std::same_as<bool>;
};

// What every view is: made closed, opened by open(), never copied.
class ViewBase {
 public:
  ViewBase(const ViewBase&) = delete;
  ViewBase& operator=(const ViewBase&) = delete;

 protected:
  ViewBase() = default;
  ~ViewBase() = default;
};

// The base of a view whose own code ends the program when the window is
// closed from outside (the page's close box over a box, the session
// ending): it keeps the closing status for that itself. The terminal's
// view hands it on instead, to the signal handlers that use it.
class ViewKeepingClosingStatus : public ViewBase {
 public:
  void set_closing_status(int status) { closing_status_ = status; }

 protected:
  int closing_status() const { return closing_status_; }

 private:
  int closing_status_ = 0;
};

}  // namespace text_window
