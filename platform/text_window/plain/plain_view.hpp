// The view of a build without a text window (a target without ncursesw): it
// never opens, so the program always runs the plain-stream dialogue, in a
// terminal too.
#pragma once

#include <string_view>

#include "platform/text_window/read_outcome.hpp"
#include "platform/text_window/text_window.hpp"
#include "platform/text_window/view_contract.hpp"

namespace text_window {

class PlainView : public ViewBase {
 public:
  bool open(int) { return false; }
  void set_closing_status(int) {}
  void close() {}
  void show(const TextWindow&) {}
  ReadOutcome read_line(TextWindow&) { return ReadOutcome::closed; }
  void wait_until_closed(const TextWindow&) {}
  bool message_box(const TextWindow&, std::string_view, std::string_view) { return false; }
};

static_assert(TextWindowView<PlainView>);
// The view of a build that names this header (platform/CMakeLists.txt).
using WindowView = PlainView;

}  // namespace text_window
