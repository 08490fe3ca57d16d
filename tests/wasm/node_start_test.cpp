// What node itself would do to quinlar.js and tamrel.js, which they do not
// let it: open its inspector on SIGUSR1 (and go on running), or report a
// module that cannot be loaded by showing the script's one long line.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/by_name.hpp"
#include "support/run_program.hpp"

extern char** environ;

namespace {

struct NodeProgram {
  const char* name;
  const char* path;
};

void PrintTo(const NodeProgram& c, std::ostream* os) { *os << c.name; }

const NodeProgram kPrograms[] = {{"Quinlar", QUINLAR_PATH}, {"Tamrel", TAMREL_PATH}};

// Whether the process sleeps in a read of its standard input: piped, the
// programs' prompts wait in their buffers, so the read is what shows that
// node has started the program.
bool reads_standard_input(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string first_argument;
  return syscall >> number >> first_argument && number == SYS_read && first_argument == "0x0";
}

// Waits for a condition, a few seconds at most.
template <typename Condition>
bool eventually(Condition condition) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (condition()) return true;
    ::usleep(10'000);
  }
  return false;
}

// Everything a descriptor gives until its end.
std::string read_to_end(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

class NodeStart : public ::testing::TestWithParam<NodeProgram> {};

// Sent while the program waits for its first entry, SIGUSR1 ends it by the
// signal's default action, as it ends the native program: no debugger
// listening, no run going on.
TEST_P(NodeStart, EndsOnSigusr1) {
  int input[2];
  int output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  char* argv[] = {const_cast<char*>(NODE_PATH), const_cast<char*>(GetParam().path), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, NODE_PATH, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);

  const bool reading = eventually([&] { return reads_standard_input(pid); });
  EXPECT_TRUE(reading) << "never read its input";
  ::kill(pid, SIGUSR1);
  int status = 0;
  const bool ended = eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  const std::string shown = read_to_end(output[0]);
  ::close(input[1]);
  ::close(output[0]);
  EXPECT_TRUE(ended) << "still running after SIGUSR1";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << "status " << status;
  EXPECT_EQ(shown.find("Debugger"), std::string::npos) << shown;
}

// A copy of the script in a folder of its own, with its module missing or
// cut short: one line says so, and the status is 1.
TEST_P(NodeStart, SaysInOneLineThatItsModuleCannotBeLoaded) {
  const std::filesystem::path script(GetParam().path);
  const std::filesystem::path module = std::filesystem::path(script).replace_extension(".wasm");
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                       ("node-start-" + std::string(GetParam().name) + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(script, folder / script.filename(), std::filesystem::copy_options::overwrite_existing);
  const std::string copied = (folder / script.filename()).string();
  const std::string prefix =
      std::string(script.stem().string()) + ": cannot load " + (folder / module.filename()).string() + ": ";

  for (const bool cut_short : {false, true}) {
    if (cut_short) {
      std::ifstream whole(module, std::ios::binary);
      std::string bytes(1000, '\0');
      whole.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      std::ofstream(folder / module.filename(), std::ios::binary) << bytes;
    }
    const test_support::RunResult run = test_support::run_program(copied.c_str(), "100\n1\n10\n0.1\n");
    SCOPED_TRACE(cut_short ? "cut short" : "missing");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line: " << run.err.size() << " bytes";
  }
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Programs, NodeStart, ::testing::ValuesIn(kPrograms), test_support::ByName());

}  // namespace
