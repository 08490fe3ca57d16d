// quinlar and tamrel make no heap allocation from their own code, on pipes,
// with fault reports, and in tamrel's window until it is closed. Each run
// has the allocation probe preloaded; its report says how many allocations
// came from the program's own code. What ncurses, libc and libstdc++
// allocate for themselves is theirs and not counted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "terminal/pty_assertions.hpp"
#include "terminal/pty_session.hpp"

namespace {

using pty_harness::Ends;
using pty_harness::ProcessEnd;
using pty_harness::PtySession;
using pty_harness::Shows;

constexpr std::string_view kOwnLine = "from the program's own code: ";
constexpr std::string_view kCallsLine = "allocation calls: ";
constexpr std::chrono::seconds kPatience{30};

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
                                         << "addr2line -f -C -i -e FILE with each offset less one):\n" << text;
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> probe_environment(const ReportFile& report) {
  return {"LD_PRELOAD=" ALLOCATION_PROBE_PATH, "ALLOCATION_REPORT=" + report.path(), "LANG=C.UTF-8",
          "PATH=/usr/bin:/bin"};
}

// --- on pipes ------------------------------------------------------------------

struct PipedRun {
  int status = -1;  // as waitpid gives it
  std::string out, err;
};

struct Pipe {
  int read_end = -1, write_end = -1;
  Pipe() {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      read_end = fds[0];
      write_end = fds[1];
    }
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (read_end >= 0) ::close(read_end);
    read_end = -1;
  }
  void close_write() {
    if (write_end >= 0) ::close(write_end);
    write_end = -1;
  }
};

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    if (n < 0 && errno != EINTR) break;
  }
  return text;
}

// Waits for the program, killing it when it takes far too long.
int wait_for(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) ::kill(pid, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

// The input waits in a pipe, closed behind it; the outputs are small enough
// to wait in their pipes until the program has ended.
PipedRun run_piped(const char* program, std::string_view input, const ReportFile& report) {
  std::vector<std::string> environment = probe_environment(report);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* const argv[] = {const_cast<char*>(program), nullptr};

  Pipe in, out, err;
  if (::write(in.write_end, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {};
  in.close_write();
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    ::dup2(in.read_end, STDIN_FILENO);
    ::dup2(out.write_end, STDOUT_FILENO);
    ::dup2(err.write_end, STDERR_FILENO);
    ::execve(program, argv, envp.data());
    ::_exit(127);
  }
  out.close_write();
  err.close_write();
  PipedRun run;
  run.status = wait_for(pid);
  run.out = read_all(out.read_end);
  run.err = read_all(err.read_end);
  return run;
}

bool exited_normally(const PipedRun& run) { return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0; }

TEST(QuinlarAllocations, NoneOfItsOwnInTheSampleSession) {
  ReportFile report;
  const PipedRun run = run_piped(QUINLAR_PATH, "100\n1\n10\n0.1\n", report);
  EXPECT_TRUE(exited_normally(run)) << "status " << run.status << ", standard error: " << run.err;
  EXPECT_NE(run.out.find("petroleum oil is 8.871104 g/mol"), std::string::npos) << run.out;
  EXPECT_TRUE(NoOwnAllocations(report));
}

TEST(QuinlarAllocations, NoneOfItsOwnWithFaultReports) {
  ReportFile report;
  const PipedRun run = run_piped(QUINLAR_PATH, "0 1 10 0.1\n", report);
  EXPECT_TRUE(exited_normally(run)) << "status " << run.status << ", standard error: " << run.err;
  EXPECT_NE(run.err.find("log10: DOMAIN error"), std::string::npos) << run.err;
  EXPECT_TRUE(NoOwnAllocations(report));
}

TEST(TamrelAllocations, NoneOfItsOwnOnPlainStreams) {
  ReportFile report;
  const PipedRun run = run_piped(TAMREL_PATH, "100\n10\n", report);
  EXPECT_TRUE(exited_normally(run)) << "status " << run.status << ", standard error: " << run.err;
  EXPECT_NE(run.out.find("petroleum oil is 477.951080 g/mol"), std::string::npos) << run.out;
  EXPECT_TRUE(NoOwnAllocations(report));
}

TEST(TamrelAllocations, NoneOfItsOwnOnPlainStreamsWithAFaultReport) {
  ReportFile report;
  const PipedRun run = run_piped(TAMREL_PATH, "0 10\n", report);
  EXPECT_TRUE(exited_normally(run)) << "status " << run.status << ", standard error: " << run.err;
  EXPECT_NE(run.err.find("tamrel: log10: DOMAIN error"), std::string::npos) << run.err;
  EXPECT_TRUE(NoOwnAllocations(report));
}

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

TEST(TamrelAllocations, NoneOfItsOwnInItsWindowUntilClosed) {
  ReportFile report;
  PtySession session(pty_harness::distinctive_settings(), kScreen);
  start_window(session, report);
  ASSERT_TRUE(Shows(session, "insert the kinematic viscosity"));
  session.type("100\r");
  ASSERT_TRUE(Shows(session, "at 210"));
  session.type("10\r");
  ASSERT_TRUE(Shows(session, "petroleum oil is 477.951080 g/mol"));
  ASSERT_TRUE(Shows(session, "(Inactive"));
  session.type("\x11");  // Ctrl+Q
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_TRUE(NoOwnAllocations(report));
  EXPECT_TRUE(ProbeSawAllocations(report));
}

TEST(TamrelAllocations, NoneOfItsOwnInItsWindowWithAMessageBox) {
  ReportFile report;
  PtySession session(pty_harness::distinctive_settings(), kScreen);
  start_window(session, report);
  ASSERT_TRUE(Shows(session, "insert the kinematic viscosity"));
  session.type("0\r");
  ASSERT_TRUE(Shows(session, "at 210"));
  session.type("10\r");
  ASSERT_TRUE(Shows(session, "DOMAIN error"));
  session.type("\r");  // confirms the box
  ASSERT_TRUE(Shows(session, "(Inactive"));
  session.type("\x11");
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_TRUE(NoOwnAllocations(report));
  EXPECT_TRUE(ProbeSawAllocations(report));
}

}  // namespace
