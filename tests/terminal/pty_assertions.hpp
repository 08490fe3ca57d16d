// GoogleTest assertions over a PtySession. Each one waits for its condition
// and, when it fails, shows what the terminal had received.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "terminal/pty_session.hpp"

namespace pty_harness {

inline std::string session_report(const PtySession& session) {
  std::ostringstream report;
  report << "\n  shown since the last match: \"" << printable(session.unmatched_output()) << '"';
  if (session.end()) report << "\n  the program has " << *session.end();
  return report.str();
}

inline ::testing::AssertionResult Shows(PtySession& session, std::string_view text) {
  if (session.wait_for_text(text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal never showed \"" << printable(text) << '"'
                                       << session_report(session);
}

// The program sleeps in a read of the terminal on its standard input, so
// what is typed next is read in the terminal mode now in force.
inline ::testing::AssertionResult WaitsForInput(PtySession& session) {
  if (session.wait_until_reading(STDIN_FILENO)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the program never waited for input at the terminal"
                                       << session_report(session);
}

inline ::testing::AssertionResult ReachesSettings(PtySession& session, std::string_view what,
                                                  const std::function<bool(const termios&)>& wanted) {
  if (session.wait_for_settings(wanted)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal never reached " << what << session_report(session);
}

// How the program ended against how it should have; `report` describes the
// session for a failure.
inline ::testing::AssertionResult EndedAs(const std::optional<ProcessEnd>& end, const ProcessEnd& expected,
                                          const std::string& report) {
  if (end == expected) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "expected the program to have " << expected << ", but it ";
  if (end) {
    failure << "has " << *end;
  } else {
    failure << "is still running";
  }
  return failure << report;
}

inline ::testing::AssertionResult Ends(PtySession& session, const ProcessEnd& expected) {
  const std::optional<ProcessEnd> end = session.wait_for_end();
  return EndedAs(end, expected, end == expected ? std::string() : session_report(session));
}

inline ::testing::AssertionResult SameSettings(const termios& expected, const termios& actual) {
  const std::string differences = settings_differences(expected, actual);
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal settings differ:\n" << differences;
}

}  // namespace pty_harness
