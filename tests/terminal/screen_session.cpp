#include "terminal/screen_session.hpp"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace pty_harness {
namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds time_left(Clock::time_point deadline) {
  return std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()), std::chrono::milliseconds{0});
}

}  // namespace

ScreenSession::ScreenSession(const termios& settings, const winsize& size, ScreenCharset charset)
    : pty_(settings, size), screen_(size.ws_row, size.ws_col, charset) {}

void ScreenSession::press_character(char32_t character, VTermModifier modifiers) {
  screen_.press_character(character, modifiers);
  send_replies();
}

void ScreenSession::press_key(VTermKey key, VTermModifier modifiers) {
  screen_.press_key(key, modifiers);
  send_replies();
}

bool ScreenSession::click(ScreenPosition at) {
  update_screen();  // the mouse mode the program set last
  if (!screen_.click(at)) return false;
  send_replies();
  return true;
}

bool ScreenSession::press_button(ScreenPosition at) {
  update_screen();
  if (!screen_.press_button(at)) return false;
  send_replies();
  return true;
}

bool ScreenSession::release_button(ScreenPosition at) {
  update_screen();
  if (!screen_.release_button(at)) return false;
  send_replies();
  return true;
}

void ScreenSession::resize(const winsize& size) {
  update_screen();
  screen_.resize(size.ws_row, size.ws_col);
  pty_.resize(size);
}

bool ScreenSession::wait_for_screen(const std::function<bool(const VtermScreen&)>& wanted,
                                    std::chrono::milliseconds timeout) {
  return pty_.wait_until(
      [&] {
        update_screen();
        return wanted(screen_);
      },
      timeout);
}

// Bytes taken from the terminal are gone from its input queue, and a
// program sleeps in its wait for input only once it has dealt with all it
// took: together the two mean that it has acted on every key. Replies the
// terminal sends to what it wrote meanwhile are input like keys.
bool ScreenSession::settle(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  do {
    if (!pty_.wait_until([&] { return pty_.unread_input() == 0; }, time_left(deadline))) return false;
    if (!pty_.wait_until_reading(STDIN_FILENO, time_left(deadline))) return false;
    pty_.collect_output();
  } while (update_screen());
  return true;
}

std::optional<ProcessEnd> ScreenSession::wait_for_end(std::chrono::milliseconds timeout) {
  std::optional<ProcessEnd> end = pty_.wait_for_end(timeout);
  if (end) {
    pty_.collect_output();
    update_screen();
  }
  return end;
}

bool ScreenSession::update_screen() {
  const std::string& output = pty_.output();
  screen_.feed(std::string_view(output).substr(fed_));
  fed_ = output.size();
  const std::string replies = screen_.take_replies();
  if (replies.empty()) return false;
  if (!pty_.end()) pty_.type(replies);
  return true;
}

void ScreenSession::send_replies() { pty_.type(screen_.take_replies()); }

}  // namespace pty_harness
