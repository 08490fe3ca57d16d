// Whole runs of the built programs, each beside the least a program could do
// for the same result, in the same harness:
// - quinlar on piped input against a C program that only writes quinlar's
//   output bytes, and against another build of quinlar when one is given
//   (--baseline-quinlar=PATH: benchmarks/run gives the build of the revision
//   before the floating-point stop was detected in software, and
//   --previous-quinlar=PATH the build of an earlier revision to compare
//   with, --static-quinlar=PATH the statically linked one of the release
//   archive);
// - tamrel's time to its first frame in a pseudo-terminal against a bare
//   ncurses program that draws a comparable screen once, and against an
//   earlier revision's tamrel when one is given (--previous-tamrel=PATH).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// The sample session of the manual, one entry a line. reference_writer
// writes what quinlar printed for it when the build captured it.
constexpr std::string_view kSampleInput = "100\n1\n10\n0.1\n";

// The first prompt of tamrel; the bare program draws it too.
constexpr std::string_view kFrameMarker = "insert the kinematic viscosity";
constexpr std::chrono::seconds kPatience{10};

// A fixed environment, so that the figures do not depend on the caller's.
char kLang[] = "LANG=C.UTF-8";
char kPath[] = "PATH=/usr/bin:/bin";
char kTerm[] = "TERM=xterm-256color";
char* const kPipedEnvironment[] = {kLang, kPath, nullptr};
char* const kTerminalEnvironment[] = {kTerm, kLang, kPath, nullptr};

[[noreturn]] void throw_errno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Pipe {
  Fd read_end, write_end;
};

Pipe make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw_errno("pipe2");
  return {Fd(fds[0]), Fd(fds[1])};
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw_errno("write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw_errno("waitpid");
  }
  return status;
}

const Fd& dev_null() {
  static const Fd fd(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  return fd;
}

// --- quinlar on pipes --------------------------------------------------------

// Runs the program with the input waiting on a pipe and standard error on
// /dev/null; what it writes to standard output is collected into out.
void run_piped(const char* path, std::string_view input, std::string& out) {
  Pipe in = make_pipe();
  Pipe output = make_pipe();
  write_all(in.write_end.get(), input);  // far below a pipe's capacity
  in.write_end.reset();
  char* const argv[] = {const_cast<char*>(path), nullptr};
  const pid_t pid = ::fork();
  if (pid < 0) throw_errno("fork");
  if (pid == 0) {
    ::dup2(in.read_end.get(), STDIN_FILENO);
    ::dup2(output.write_end.get(), STDOUT_FILENO);
    ::dup2(dev_null().get(), STDERR_FILENO);
    ::execve(path, argv, kPipedEnvironment);
    ::_exit(127);
  }
  output.write_end.reset();
  out.clear();
  char buffer[4096];
  for (ssize_t n; (n = ::read(output.read_end.get(), buffer, sizeof buffer)) != 0;) {
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
    if (n < 0 && errno != EINTR) throw_errno("read");
  }
  const int status = wait_for(pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(std::string(path) + " failed");
}

// Each program must write the bytes quinlar wrote when the reference writer
// was built, or the pairs compare nothing.
bool same_output_as_reference(const char* path) {
  std::string program, reference;
  run_piped(path, kSampleInput, program);
  run_piped(REFERENCE_WRITER_PATH, kSampleInput, reference);
  return !program.empty() && program == reference;
}

void piped_run(benchmark::State& state, const char* path) {
  try {
    if (!same_output_as_reference(path)) {
      state.SkipWithError("the program and reference_writer write different bytes: rebuild");
      return;
    }
    std::string out;
    out.reserve(4096);
    for (auto _ : state) run_piped(path, kSampleInput, out);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// --- first frame in a pseudo-terminal ----------------------------------------

// The terminal tamrel's window fits in: its title bar and the 80x25 text.
constexpr winsize kScreen{26, 80, 0, 0};

struct Terminal {
  Fd master, slave;
};

Terminal open_terminal() {
  int master = -1, slave = -1;
  winsize size = kScreen;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw_errno("openpty");
  Terminal t{Fd(master), Fd(slave)};
  if (::fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(slave, F_SETFD, FD_CLOEXEC) != 0) throw_errno("fcntl");
  return t;
}

// Between fork and exec: async-signal-safe calls only.
[[noreturn]] void become_terminal_program(int slave, char* const argv[]) {
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::dup2(slave, STDERR_FILENO);
  ::execve(argv[0], argv, kTerminalEnvironment);
  ::_exit(127);
}

// Reads what the program shows until the marker has come; false when the
// program went away or took too long.
bool read_until_marker(int master, Clock::time_point deadline) {
  std::string shown;
  char buffer[8192];
  while (Clock::now() < deadline) {
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, 100) <= 0) continue;
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // EIO: the program has closed the terminal
    const std::size_t from = shown.size() < kFrameMarker.size() ? 0 : shown.size() - kFrameMarker.size();
    shown.append(buffer, static_cast<std::size_t>(n));
    if (shown.find(kFrameMarker, from) != std::string::npos) return true;
  }
  return false;
}

// Seconds from the fork to the arrival of the first frame.
double time_to_first_frame(const char* path) {
  Terminal terminal = open_terminal();
  char* const argv[] = {const_cast<char*>(path), nullptr};
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw_errno("fork");
  if (pid == 0) become_terminal_program(terminal.slave.get(), argv);
  terminal.slave.reset();
  const bool shown = read_until_marker(terminal.master.get(), start + kPatience);
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  ::kill(pid, SIGKILL);
  wait_for(pid);
  if (!shown) throw std::runtime_error(std::string(path) + " never showed its first frame");
  return elapsed.count();
}

void first_frame(benchmark::State& state, const char* path) {
  try {
    for (auto _ : state) state.SetIterationTime(time_to_first_frame(path));
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

BENCHMARK_CAPTURE(piped_run, quinlar, QUINLAR_PATH)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(piped_run, reference_writer, REFERENCE_WRITER_PATH)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(first_frame, tamrel, TAMREL_PATH)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(first_frame, bare_ncurses, BARE_NCURSES_PATH)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Other builds of the programs to run beside this one's, each given by a
// flag with its path: benchmarks/run gives them.
struct OtherBuild {
  std::string_view flag;
  const char* name;
  void (*benchmark)(benchmark::State&, const char*);
  bool manual_time;
};
constexpr OtherBuild kOtherBuilds[] = {
    {"--baseline-quinlar=", "piped_run/quinlar_baseline", piped_run, false},
    {"--previous-quinlar=", "piped_run/quinlar_previous", piped_run, false},
    {"--static-quinlar=", "piped_run/quinlar_static", piped_run, false},
    {"--previous-tamrel=", "first_frame/tamrel_previous", first_frame, true},
};

// Takes the other builds' flags out of the arguments and registers a
// benchmark for each.
void register_other_builds(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const OtherBuild* other = nullptr;
    for (const OtherBuild& candidate : kOtherBuilds) {
      if (std::strncmp(argv[i], candidate.flag.data(), candidate.flag.size()) == 0) other = &candidate;
    }
    if (other == nullptr) {
      argv[kept++] = argv[i];
      continue;
    }
    auto* registered = benchmark::RegisterBenchmark(other->name, other->benchmark, argv[i] + other->flag.size());
    if (other->manual_time) {
      registered->UseManualTime();
    } else {
      registered->UseRealTime();
    }
    registered->Unit(benchmark::kMicrosecond);
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  register_other_builds(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
