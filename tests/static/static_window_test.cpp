// tamrel's window from the statically linked program, in a root of its own
// (STATIC_ROOT, the program at its top): drawn from the terminal
// description that root has, its º as the root's locale lets it show
// (SHOWN_ORDINAL, UTF-8), and an estimate made in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/dialogue_text.hpp"
#include "terminal/screen_session.hpp"

namespace {

std::string from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

std::string with_ordinal(std::string_view prompt, const std::string& ordinal) {
  std::string text(prompt);
  const std::string_view utf8 = dialogue_text::kUtf8Ordinal;
  for (std::size_t at = text.find(utf8); at != std::string::npos; at = text.find(utf8, at + ordinal.size())) {
    text.replace(at, utf8.size(), ordinal);
  }
  return text;
}

TEST(StaticWindow, DrawsPromptsAndEstimates) {
  const std::string root = from_environment("STATIC_ROOT");
  const std::string ordinal = from_environment("SHOWN_ORDINAL");
  ASSERT_FALSE(root.empty()) << "STATIC_ROOT names no root";
  pty_harness::ScreenSession session(pty_harness::distinctive_settings(), winsize{26, 80, 0, 0});
  session.start(
      {"/usr/sbin/chroot", {root, "/tamrel"}, {"TERM=xterm-256color", "LANG=C.UTF-8", "ESCDELAY=10"}, std::nullopt});
  const std::string first_prompt = with_ordinal(dialogue_text::kViscosityPrompt100, ordinal);
  ASSERT_TRUE(session.wait_for_screen([&](const auto& screen) { return screen.shows(first_prompt); }))
      << "no \"" << first_prompt << "\" on the screen";
  session.type("100\r");
  const std::string second_prompt = with_ordinal(dialogue_text::kViscosityPrompt210, ordinal);
  ASSERT_TRUE(session.wait_for_screen([&](const auto& screen) { return screen.shows(second_prompt); }));
  session.type("10\r");
  EXPECT_TRUE(session.wait_for_screen([](const auto& screen) { return screen.shows("477.951080"); }));
}

}  // namespace
