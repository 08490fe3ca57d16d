// quinlar.exe in Wine's console, which Wine draws on a pseudo-terminal: the
// dialogue shown with its glyphs, the wait for one key after the results,
// the key consumed whole and echoed on the console, never into redirected
// output. Wine's console adds cursor controls of its own to what it draws;
// they are no part of what is checked.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "support/by_name.hpp"
#include "terminal/pty_session.hpp"

namespace {

using pty_harness::Command;
using pty_harness::printable;
using pty_harness::ProcessEnd;
using pty_harness::PtySession;

constexpr winsize kScreen{24, 80, 0, 0};
constexpr std::string_view kEntries[] = {"100", "1", "10", "0.1"};
// Each prompt's end as the console shows it in UTF-8, º as C2 BA.
constexpr std::string_view kPromptEnds[] = {
    "100\xC2\xBA" "F (37.78\xC2\xBA" "C):",
    "at 100\xC2\xBA" "F (37.78\xC2\xBA" "C):",
    "210\xC2\xBA" "F (98.89\xC2\xBA" "C):",
    "at 210\xC2\xBA" "F (98.89\xC2\xBA" "C):",
};
// The end of the last result line, which the console wraps at its 80th column.
constexpr std::string_view kLastResultEnd = "104 g/mol";

// What the console drew, without its cursor and erase controls and with the
// pseudo-terminal's doubled CR taken out.
std::string drawn_text(std::string_view shown) {
  std::string text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\x1b' && i + 1 < shown.size() && shown[i + 1] == '[') {
      i += 2;
      while (i < shown.size() && !(shown[i] >= 0x40 && shown[i] <= 0x7E)) ++i;
      continue;
    }
    if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\r') continue;
    text += shown[i];
  }
  return text;
}

class QuinlarExeInConsole : public ::testing::Test {
 protected:
  QuinlarExeInConsole() : session(pty_harness::distinctive_settings(), kScreen) {}

  void start(std::optional<std::string> stdout_path = std::nullopt) {
    // Without HOME Wine takes the prefix for another user's and sets it up again.
    const char* home = std::getenv("HOME");
    session.start(Command{WINE_PATH,
                          {QUINLAR_EXE_PATH},
                          {WINE_ENVIRONMENT, "LANG=C.UTF-8", "TERM=xterm", "PATH=/usr/bin:/bin",
                           std::string("HOME=") + (home == nullptr ? "/" : home)},
                          std::move(stdout_path)});
  }

  // Wine's console reads the terminal raw, and sets it so only once it
  // starts: keys typed before would go through the terminal's line editing.
  void wait_for_console() {
    ASSERT_TRUE(session.wait_for_settings([](const termios& t) { return (t.c_lflag & ICANON) == 0; }))
        << printable(session.output());
  }

  // Types each entry once its prompt is shown, then waits for the last result.
  void answer_and_reach_final_key() {
    wait_for_console();
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
      ASSERT_TRUE(session.wait_for_text(kPromptEnds[i])) << printable(session.output());
      session.type(std::string(kEntries[i]) + "\r");
    }
    ASSERT_TRUE(session.wait_for_text(kLastResultEnd)) << printable(session.output());
  }

  PtySession session;
};

TEST_F(QuinlarExeInConsole, ShowsTheGlyphsAndWaitsForAKeyAfterTheResults) {
  start();
  answer_and_reach_final_key();
  EXPECT_FALSE(session.wait_for_end(std::chrono::milliseconds(500))) << "ended without waiting for a key";
  session.type("x");
  EXPECT_EQ(session.wait_for_end(), ProcessEnd::exited(0));
}

struct FinalKey {
  const char* name;
  std::string_view typed;
  std::string_view echoed;  // drawn after the last result line
};

void PrintTo(const FinalKey& c, std::ostream* os) { *os << c.name; }

class FinalKeyInConsole : public QuinlarExeInConsole, public ::testing::WithParamInterface<FinalKey> {};

TEST_P(FinalKeyInConsole, EchoesItsCharacterOnlyAndConsumesItWhole) {
  start();
  answer_and_reach_final_key();
  session.type(GetParam().typed);
  ASSERT_EQ(session.wait_for_end(), ProcessEnd::exited(0));
  const std::string drawn = drawn_text(session.output());
  const std::string after_results = drawn.substr(drawn.rfind("g/mol") + 5);
  EXPECT_EQ(printable(after_results), printable(std::string("\r\n") + std::string(GetParam().echoed)));
  EXPECT_EQ(session.unread_input(), 0u) << "left for the shell to read";
}

INSTANTIATE_TEST_SUITE_P(Keys, FinalKeyInConsole,
                         ::testing::Values(FinalKey{"Letter", "x", "x\r\n"},
                                           FinalKey{"TypedInUtf8", "\xC3\xA9", "\xC3\xA9\r\n"},
                                           // Its CR leaves the cursor in column 1, where it is: nothing to draw.
                                           FinalKey{"Enter", "\r", ""}, FinalKey{"CursorUp", "\x1b[A", ""},
                                           FinalKey{"F1", "\x1bOP", ""}),
                         test_support::ByName());

TEST_F(QuinlarExeInConsole, EchoesTheFinalKeyOnTheConsoleNotIntoRedirectedOutput) {
  const std::string path = ::testing::TempDir() + "quinlar-exe-stdout." + std::to_string(::getpid());
  start(path);
  // The prompts go to the file: the entries are typed ahead, and the
  // console's echo of the last one shows they have been read.
  wait_for_console();
  session.type("100\r1\r10\r0.1\r");
  ASSERT_TRUE(session.wait_for_text("0.1\r")) << printable(session.output());
  session.type("x");
  ASSERT_EQ(session.wait_for_end(), ProcessEnd::exited(0));
  EXPECT_TRUE(drawn_text(session.output()).ends_with("0.1\r\nx\r\n")) << printable(session.output());
  std::ifstream file(path, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ::unlink(path.c_str());
  EXPECT_NE(written.find("at 100\xA7" "F (37.78\xA7" "C):\r\n"), std::string::npos) << printable(written);
  EXPECT_TRUE(written.ends_with("petroleum oil is 8.871104 g/mol\r\n")) << printable(written);
}

}  // namespace
