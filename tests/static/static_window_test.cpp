// The statically linked programs on a terminal, in a root of their own
// (STATIC_ROOT, the programs at its top), with LANG=C.UTF-8 whether or not
// the root has that locale: tamrel's window drawn from the terminal
// description the root has, its º as the root's locale lets the C library
// show it (SHOWN_ORDINAL, UTF-8), and an estimate made in it; quinlar's
// prompts in UTF-8 either way, as the locale's name says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

const std::vector<std::string> kTerminal = {"TERM=xterm-256color", "LANG=C.UTF-8", "ESCDELAY=10"};

std::string root() {
  const std::string named = from_environment("STATIC_ROOT");
  EXPECT_FALSE(named.empty()) << "STATIC_ROOT names no root";
  return named;
}

TEST(StaticWindow, DrawsPromptsAndEstimates) {
  const std::string ordinal = from_environment("SHOWN_ORDINAL");
  pty_harness::ScreenSession session(pty_harness::distinctive_settings(), winsize{26, 80, 0, 0});
  session.start({"/usr/sbin/chroot", {root(), "/tamrel"}, kTerminal, std::nullopt});
  const std::string first_prompt = with_ordinal(dialogue_text::kViscosityPrompt100, ordinal);
  ASSERT_TRUE(session.wait_for_screen([&](const auto& screen) { return screen.shows(first_prompt); }))
      << "no \"" << first_prompt << "\" on the screen";
  session.type("100\r");
  const std::string second_prompt = with_ordinal(dialogue_text::kViscosityPrompt210, ordinal);
  ASSERT_TRUE(session.wait_for_screen([&](const auto& screen) { return screen.shows(second_prompt); }));
  session.type("10\r");
  EXPECT_TRUE(session.wait_for_screen([](const auto& screen) { return screen.shows("477.951080"); }));
}

TEST(StaticConsole, WritesUtf8AsTheLocalesNameSays) {
  pty_harness::ScreenSession session(pty_harness::distinctive_settings(), winsize{24, 80, 0, 0});
  session.start({"/usr/sbin/chroot", {root(), "/quinlar"}, kTerminal, std::nullopt});
  const std::string_view prompt = dialogue_text::kViscosityPrompt100;
  EXPECT_TRUE(session.wait_for_screen([&](const auto& screen) { return screen.shows(prompt); }))
      << "no \"" << prompt << "\" on the screen";
}

}  // namespace
