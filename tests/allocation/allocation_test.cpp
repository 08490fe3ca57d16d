// quinlar and tamrel make no heap allocation from their own code, on pipes,
// with fault reports, and in tamrel's window until it is closed. Each run
// has the allocation probe preloaded; its report says how many allocations
// came from the program's own code. What ncurses, libc and libstdc++
// allocate for themselves is theirs and not counted.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_program.hpp"
#include "terminal/pty_assertions.hpp"
#include "terminal/pty_session.hpp"

namespace {

using pty_harness::Ends;
using pty_harness::ProcessEnd;
using pty_harness::PtySession;
using pty_harness::Shows;
using test_support::RunResult;

constexpr std::string_view kOwnLine = "from the program's own code: ";
constexpr std::string_view kCallsLine = "allocation calls: ";

// A file name for the probe's report, removed again at the end.
class ReportFile {
 public:
  ReportFile() : path_(::testing::TempDir() + "allocation-report-XXXXXX") {
    const int fd = ::mkstemp(path_.data());
    if (fd >= 0) ::close(fd);
  }
  ~ReportFile() { std::remove(path_.c_str()); }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  const std::string& path() const { return path_; }
  std::string text() const {
    std::ifstream file(path_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

// The number after a label at the start of a line of the report.
std::optional<long> count_in(const std::string& report, std::string_view label) {
  for (std::size_t at = report.find(label); at != std::string::npos; at = report.find(label, at + 1)) {
    if (at == 0 || report[at - 1] == '\n') return std::stol(report.substr(at + label.size()));
  }
  return std::nullopt;
}

::testing::AssertionResult NoOwnAllocations(const ReportFile& report) {
  const std::string text = report.text();
  const std::optional<long> own = count_in(text, kOwnLine);
  if (!own) return ::testing::AssertionFailure() << "the probe wrote no report, or not one it knows: \"" << text << '"';
  if (*own != 0) {
    return ::testing::AssertionFailure() << *own << " allocations from the program's own code (for the line, "
                                         << "addr2line -f -C -i -e FILE with each offset less one):\n"
                                         << text;
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> probe_environment(const ReportFile& report) {
  return {"LD_PRELOAD=" ALLOCATION_PROBE_PATH, "ALLOCATION_REPORT=" + report.path(), "LANG=C.UTF-8",
          "PATH=/usr/bin:/bin"};
}

// Each case is named in the test's name, and shown by that name.
template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& tested) {
  return tested.param.name;
}
template <class Case>
void print_case(const Case& c, std::ostream* os) {
  *os << c.name;
}

// --- on pipes ------------------------------------------------------------------

struct PipedCase {
  const char* name;
  const char* program;
  std::string_view input;
  std::string RunResult::*stream;  // where the expected text appears
  std::string_view expected;
};

const PipedCase kPipedCases[] = {
    {"QuinlarSampleSession", QUINLAR_PATH, "100\n1\n10\n0.1\n", &RunResult::out, "petroleum oil is 8.871104 g/mol"},
    {"QuinlarFaultReports", QUINLAR_PATH, "0 1 10 0.1\n", &RunResult::err, "log10: DOMAIN error"},
    {"TamrelPlainStreams", TAMREL_PATH, "100\n10\n", &RunResult::out, "petroleum oil is 477.951080 g/mol"},
    {"TamrelPlainStreamsFaultReport", TAMREL_PATH, "0 10\n", &RunResult::err, "tamrel: log10: DOMAIN error"},
};

void PrintTo(const PipedCase& c, std::ostream* os) { print_case(c, os); }

class PipedAllocations : public ::testing::TestWithParam<PipedCase> {};

TEST_P(PipedAllocations, NoneOfTheProgramsOwn) {
  const PipedCase& c = GetParam();
  ReportFile report;
  const RunResult run = test_support::run_program(c.program, c.input, probe_environment(report));
  EXPECT_EQ(run.exit_status, 0) << "signal " << run.signal << ", standard error: " << run.err;
  EXPECT_NE((run.*c.stream).find(c.expected), std::string::npos) << run.out << run.err;
  EXPECT_TRUE(NoOwnAllocations(report));
}

INSTANTIATE_TEST_SUITE_P(Runs, PipedAllocations, ::testing::ValuesIn(kPipedCases), case_name<PipedCase>);

// --- in tamrel's window ------------------------------------------------------------

constexpr winsize kScreen{26, 80, 0, 0};  // the title bar and the 80x25 text

void start_window(PtySession& session, const ReportFile& report) {
  std::vector<std::string> environment = probe_environment(report);
  environment.push_back("TERM=xterm-256color");
  session.start({TAMREL_PATH, {}, environment, std::nullopt});
}

// The probe saw allocations (ncurses makes them), so it was in place.
::testing::AssertionResult ProbeSawAllocations(const ReportFile& report) {
  const std::string text = report.text();
  const std::optional<long> calls = count_in(text, kCallsLine);
  if (calls && *calls > 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the probe saw no allocation at all; it said:\n" << text;
}

// What is shown, then what is typed at it, until the window is closed.
struct Step {
  std::string_view shows;
  std::string_view then_type;
};

struct WindowCase {
  const char* name;
  std::vector<Step> steps;
};

const WindowCase kWindowCases[] = {
    {"UntilClosed",
     {{"insert the kinematic viscosity", "100\r"},
      {"at 210", "10\r"},
      {"petroleum oil is 477.951080 g/mol", ""},
      {"(Inactive", "\x11"}}},  // Ctrl+Q
    {"WithAMessageBox",
     {{"insert the kinematic viscosity", "0\r"},
      {"at 210", "10\r"},
      {"DOMAIN error", "\r"},  // confirms the box
      {"(Inactive", "\x11"}}},
};

void PrintTo(const WindowCase& c, std::ostream* os) { print_case(c, os); }

class WindowAllocations : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowAllocations, NoneOfTamrelsOwn) {
  ReportFile report;
  PtySession session(pty_harness::distinctive_settings(), kScreen);
  start_window(session, report);
  for (const Step& step : GetParam().steps) {
    ASSERT_TRUE(Shows(session, step.shows));
    if (!step.then_type.empty()) session.type(step.then_type);
  }
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_TRUE(NoOwnAllocations(report));
  EXPECT_TRUE(ProbeSawAllocations(report));
}

INSTANTIATE_TEST_SUITE_P(Tamrel, WindowAllocations, ::testing::ValuesIn(kWindowCases), case_name<WindowCase>);

}  // namespace
