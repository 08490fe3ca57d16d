// A program on a pseudo-terminal, seen through an emulated terminal: what
// the program writes reaches the screen, and what the terminal sends (keys,
// mouse reports, answers to queries) reaches the program.
#pragma once

#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "terminal/pty_session.hpp"
#include "terminal/vterm_screen.hpp"

namespace pty_harness {

class ScreenSession {
 public:
  // The screen has the terminal's size, and speaks `charset`.
  ScreenSession(const termios& settings, const winsize& size, ScreenCharset charset = ScreenCharset::utf8);

  void start(const Command& command) { pty_.start(command); }
  PtySession& pty() { return pty_; }
  const PtySession& pty() const { return pty_; }
  // As the program had drawn it when the last wait ended.
  const VtermScreen& screen() const { return screen_; }

  // Bytes as typed at the keyboard.
  void type(std::string_view keys) { pty_.type(keys); }
  void press_character(char32_t character, VTermModifier modifiers = VTERM_MOD_NONE);
  void press_key(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  // False, and nothing sent, while the program takes no mouse reports.
  bool click(ScreenPosition at);
  bool press_button(ScreenPosition at);
  bool release_button(ScreenPosition at);
  // The terminal's window takes a new size: the screen first, as a terminal
  // emulator does, then the terminal's size, which signals the program.
  void resize(const winsize& size);

  // Waits until the screen is as wanted. A frame arrives in pieces: some of
  // the screen may be as wanted while the rest is still coming.
  bool wait_for_screen(const std::function<bool(const VtermScreen&)>& wanted,
                       std::chrono::milliseconds timeout = kPatience);
  // Waits until the program has taken everything typed so far and sleeps
  // waiting for more; the screen then shows all it wrote before.
  bool settle(std::chrono::milliseconds timeout = kPatience);
  // Empty when the program is still running after the timeout; otherwise
  // the screen shows all it wrote.
  std::optional<ProcessEnd> wait_for_end(std::chrono::milliseconds timeout = kPatience);

 private:
  // Feeds the output that has come since the last call to the screen and
  // sends the program the terminal's replies; says whether there were any.
  bool update_screen();
  void send_replies();

  PtySession pty_;
  VtermScreen screen_;
  std::size_t fed_ = 0;  // how much of the output the screen has had
};

}  // namespace pty_harness
