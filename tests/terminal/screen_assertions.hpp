// GoogleTest assertions over a ScreenSession. Each one waits for its
// condition and, when it fails, shows the screen as the terminal has it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "terminal/pty_assertions.hpp"
#include "terminal/screen_session.hpp"

namespace pty_harness {

inline std::string screen_report(const ScreenSession& session) {
  std::string report = session.screen().dump();
  if (const std::optional<ProcessEnd>& end = session.pty().end()) {
    std::ostringstream how;
    how << "  the program has " << *end << '\n';
    report += how.str();
  }
  return report;
}

inline ::testing::AssertionResult ScreenShows(ScreenSession& session, std::string_view what,
                                              const std::function<bool(const VtermScreen&)>& wanted) {
  if (session.wait_for_screen(wanted)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen never showed " << what << screen_report(session);
}

inline ::testing::AssertionResult ScreenShows(ScreenSession& session, std::string_view text) {
  return ScreenShows(session, '"' + std::string(text) + '"',
                     [&](const VtermScreen& screen) { return screen.shows(text); });
}

// The program has acted on every key and waits for the next one.
inline ::testing::AssertionResult Settles(ScreenSession& session) {
  if (session.settle()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the program never came to wait for input with all keys taken"
                                       << screen_report(session);
}

inline ::testing::AssertionResult Ends(ScreenSession& session, const ProcessEnd& expected) {
  const std::optional<ProcessEnd> end = session.wait_for_end();
  return EndedAs(end, expected, end == expected ? std::string() : screen_report(session));
}

}  // namespace pty_harness
