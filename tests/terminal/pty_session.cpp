#include "terminal/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

// A harness built for the programs of another system starts each through
// their emulator (PROGRAM_EMULATOR: string literals, its path first, as
// execve takes it), with the program's path after the emulator's words.
#ifndef PROGRAM_EMULATOR
#define PROGRAM_EMULATOR
#endif
// The emulator may number the program's real-time signals otherwise than
// this system does: qemu's user mode keeps this system's first two for
// itself, so the program's SIGRTMIN + n is this system's SIGRTMIN + n + 2
// there (PROGRAM_EMULATOR_REALTIME_SHIFT 2). Signals go to it and endings
// come from it in its numbers.
#ifndef PROGRAM_EMULATOR_REALTIME_SHIFT
#define PROGRAM_EMULATOR_REALTIME_SHIFT 0
#endif

namespace pty_harness {
namespace {

int to_emulator_signal(int s) { return s >= SIGRTMIN ? s + PROGRAM_EMULATOR_REALTIME_SHIFT : s; }
int from_emulator_signal(int s) { return s >= SIGRTMIN ? s - PROGRAM_EMULATOR_REALTIME_SHIFT : s; }

using Clock = std::chrono::steady_clock;

// How long one wait sleeps at most before it looks again at a condition
// that no output announces (the program's state, the terminal's settings).
constexpr std::chrono::milliseconds kRecheck{5};

[[noreturn]] void throw_errno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void set_descriptor_flag(int fd, int flag) {
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags < 0 || ::fcntl(fd, F_SETFD, flags | flag) != 0) throw_errno("fcntl(F_SETFD)");
}

void set_status_flag(int fd, int flag) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | flag) != 0) throw_errno("fcntl(F_SETFL)");
}

// --- starting the program -------------------------------------------------

// What the child tells the parent when it cannot become the program.
struct StartFailure {
  int step;
  int error;
};
constexpr const char* kStartSteps[] = {"setsid", "ioctl(TIOCSCTTY)", "dup2", "execve", "fork"};
constexpr int kForkStep = 4;

[[noreturn]] void report_start_failure(int report_fd, int step) {
  const StartFailure failure{step, errno};
  [[maybe_unused]] const ssize_t n = ::write(report_fd, &failure, sizeof failure);
  ::_exit(127);
}

// Whatever the test runner inherited (an ignored SIGINT from a background
// job, a blocked signal) must not decide how the program reacts to signals.
void reset_signal_handling() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int s = 1; s < NSIG; ++s) {
    if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &default_action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The standard streams on the terminal, then the program.
[[noreturn]] void exec_program(int slave, int stdout_fd, int report_fd, char* const argv[], char* const envp[]) {
  if (::dup2(slave, STDIN_FILENO) < 0 || ::dup2(stdout_fd, STDOUT_FILENO) < 0 ||
      ::dup2(slave, STDERR_FILENO) < 0) {
    report_start_failure(report_fd, 2);
  }
  reset_signal_handling();
  ::execve(argv[0], argv, envp);
  report_start_failure(report_fd, 3);
}

// The child leads a new session on the terminal. Runs between fork and
// exec: async-signal-safe calls only.
void lead_session_on(int slave, int report_fd) {
  if (::setsid() < 0) report_start_failure(report_fd, 0);
  if (::ioctl(slave, TIOCSCTTY, 0) != 0) report_start_failure(report_fd, 1);
}

[[noreturn]] void become_program(int slave, int stdout_fd, int report_fd, char* const argv[],
                                 char* const envp[]) {
  lead_session_on(slave, report_fd);
  exec_program(slave, stdout_fd, report_fd, argv, envp);
}

// --- the shell of a job ------------------------------------------------------

constexpr char kForegroundOrder = 'f';

// The pipes between the harness and the shell, seen from the shell.
struct ShellPipes {
  int start_report;  // the start's failure, as for a program on its own
  int job_pid;       // the job's process ID, once it is made
  int orders;        // kForegroundOrder, or the end of the harness
  int job_end;       // the job's wait status, once it has ended
};

void ignore_signal(int signal_number) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(signal_number, &ignore, nullptr);
}

// As an interactive shell with job control does it: the job in a process
// group of its own, the terminal given to it and taken back, the shell's
// own settings put back whenever the job stops. Runs in a forked child of
// the harness, which has no other threads: plain system calls only.
[[noreturn]] void run_shell(int slave, int stdout_fd, const ShellPipes& pipes, bool foreground, char* const argv[],
                            char* const envp[]) {
  lead_session_on(slave, pipes.start_report);
  for (const int s : {SIGTTOU, SIGTTIN, SIGTSTP}) ignore_signal(s);
  termios own{};
  ::tcgetattr(slave, &own);
  const pid_t job = ::fork();
  if (job < 0) report_start_failure(pipes.start_report, kForkStep);
  if (job == 0) {
    ::setpgid(0, 0);
    if (foreground) ::tcsetpgrp(slave, ::getpid());
    exec_program(slave, stdout_fd, pipes.start_report, argv, envp);
  }
  ::setpgid(job, job);  // whichever of the two comes first
  if (foreground) ::tcsetpgrp(slave, job);
  [[maybe_unused]] ssize_t n = ::write(pipes.job_pid, &job, sizeof job);
  ::close(pipes.job_pid);
  ::close(pipes.start_report);
  constexpr int kLookEveryMs = 5;
  for (;;) {
    pollfd order{pipes.orders, POLLIN, 0};
    if (::poll(&order, 1, kLookEveryMs) > 0) {
      char c = 0;
      n = ::read(pipes.orders, &c, 1);
      if (n == 0) ::kill(-job, SIGKILL);  // the harness has gone
      if (n == 1 && c == kForegroundOrder) {
        ::tcsetpgrp(slave, job);
        ::kill(-job, SIGCONT);
      }
    }
    int status = 0;
    if (::waitpid(job, &status, WNOHANG | WUNTRACED) != job) continue;
    if (WIFSTOPPED(status)) {
      ::tcsetpgrp(slave, ::getpgrp());
      ::tcsetattr(slave, TCSANOW, &own);
    } else {
      n = ::write(pipes.job_end, &status, sizeof status);
      ::_exit(0);
    }
  }
}

// With SIGCHLD ignored (as whoever started the tests may have left it) the
// kernel would reap the program itself, and how it ended would be lost.
void keep_children_waitable() {
  struct sigaction current {};
  ::sigaction(SIGCHLD, nullptr, &current);
  if (current.sa_handler != SIG_IGN && (current.sa_flags & SA_NOCLDWAIT) == 0) return;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(SIGCHLD, &default_action, nullptr);
}

std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

UniqueFd open_stdout_file(const std::optional<std::string>& path) {
  if (!path) return UniqueFd{};
  UniqueFd file(::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file) throw_errno("open " + *path);
  return file;
}

pid_t wait_for_pid(pid_t pid, int& status, int options) {
  pid_t result;
  do {
    result = ::waitpid(pid, &status, options);
  } while (result < 0 && errno == EINTR);
  return result;
}

// --- the program's state, from /proc ---------------------------------------

std::optional<std::string> read_proc_file(pid_t pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The state letter follows the command name, which is in parentheses and
// may itself hold spaces and parentheses.
char process_state(const std::string& stat) {
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// The system call a process is in, as /proc/<pid>/syscall gives it:
// "<number> <argument 1> ... <argument 6> <stack pointer> <program counter>".
struct SystemCall {
  long number = -1;
  unsigned long arguments[6]{};
};

std::optional<SystemCall> parse_system_call(const std::string& text) {
  SystemCall call;
  unsigned long* a = call.arguments;
  const int fields = std::sscanf(text.c_str(), "%ld %lx %lx %lx %lx %lx %lx", &call.number, &a[0], &a[1], &a[2], &a[3],
                                 &a[4], &a[5]);
  if (fields != 7) return std::nullopt;
  return call;
}

// Reads the sleeping process's memory, which its system call points into.
// Parent and child share their owner, so this takes no special privilege
// unless the system forbids it outright.
template <typename T>
bool read_memory(pid_t pid, unsigned long address, T* into, std::size_t count) {
  const std::size_t size = sizeof(T) * count;
  iovec local{into, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  return ::process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// Where the array cannot be read, the sleep without timeout is all there is
// to go by.
bool polls_for_input(pid_t pid, unsigned long array, unsigned long count, int fd) {
  constexpr unsigned long kMostLooked = 64;
  pollfd fds[kMostLooked];
  if (count > kMostLooked || !read_memory(pid, array, fds, count)) return true;
  return std::any_of(fds, fds + count, [&](const pollfd& p) { return p.fd == fd && (p.events & POLLIN) != 0; });
}

// An fd_set is an array of words with one bit per descriptor; only the word
// holding fd's bit is read, as the program may have allocated no more.
bool selects_for_input(pid_t pid, unsigned long descriptor_limit, unsigned long read_set, int fd) {
  if (static_cast<unsigned long>(fd) >= descriptor_limit || read_set == 0) return false;
  constexpr unsigned kBitsPerWord = 8 * sizeof(unsigned long);
  unsigned long word = 0;
  const unsigned long address = read_set + static_cast<unsigned long>(fd) / kBitsPerWord * sizeof word;
  if (!read_memory(pid, address, &word, 1)) return true;
  return (word >> (static_cast<unsigned>(fd) % kBitsPerWord) & 1) != 0;
}

bool waits_for_input_on(pid_t pid, const SystemCall& call, int fd) {
  const unsigned long* a = call.arguments;
  switch (call.number) {
    case SYS_read: return a[0] == static_cast<unsigned long>(fd);
#ifdef SYS_poll
    case SYS_poll: return static_cast<int>(a[2]) < 0 && polls_for_input(pid, a[0], a[1], fd);
#endif
    case SYS_ppoll: return a[2] == 0 && polls_for_input(pid, a[0], a[1], fd);
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_pselect6: return a[4] == 0 && selects_for_input(pid, a[0], a[1], fd);
    default: return false;
  }
}

bool sleeps_waiting_for_input(pid_t pid, int fd) {
  const std::optional<std::string> stat = read_proc_file(pid, "stat");
  if (!stat || process_state(*stat) != 'S') return false;
  const std::optional<std::string> syscall = read_proc_file(pid, "syscall");
  // Without the file (a kernel built without it), sleeping is all there is to go by.
  if (!syscall || syscall->empty()) return true;
  const std::optional<SystemCall> call = parse_system_call(*syscall);
  return call && waits_for_input_on(pid, *call, fd);
}

// --- termios ---------------------------------------------------------------

struct NamedIndex {
  std::size_t index;
  const char* name;
};
constexpr NamedIndex kControlCharacters[] = {
    {VINTR, "VINTR"},   {VQUIT, "VQUIT"}, {VERASE, "VERASE"},     {VKILL, "VKILL"},
    {VEOF, "VEOF"},     {VTIME, "VTIME"}, {VMIN, "VMIN"},         {VSWTC, "VSWTC"},
    {VSTART, "VSTART"}, {VSTOP, "VSTOP"}, {VSUSP, "VSUSP"},       {VEOL, "VEOL"},
    {VREPRINT, "VREPRINT"}, {VDISCARD, "VDISCARD"}, {VWERASE, "VWERASE"}, {VLNEXT, "VLNEXT"},
    {VEOL2, "VEOL2"},
};

std::string control_character_name(std::size_t index) {
  for (const NamedIndex& c : kControlCharacters) {
    if (c.index == index) return std::string("c_cc[") + c.name + "]";
  }
  return "c_cc[" + std::to_string(index) + "]";
}

void compare_field(std::ostringstream& out, const char* name, tcflag_t expected, tcflag_t actual) {
  if (expected != actual)
    out << name << ": expected 0x" << std::hex << expected << ", got 0x" << actual << std::dec << '\n';
}

}  // namespace

// --- UniqueFd --------------------------------------------------------------

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

int UniqueFd::release() noexcept { return std::exchange(fd_, -1); }

void UniqueFd::reset(int fd) noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::ostream& operator<<(std::ostream& os, const ProcessEnd& end) {
  if (end.kind == ProcessEnd::Kind::exited) return os << "exited with status " << end.code;
  const char* name = ::sigabbrev_np(end.code);
  return os << "ended by signal " << end.code << " (SIG" << (name ? name : "?") << ')';
}

// --- PtySession ------------------------------------------------------------

PtySession::PtySession(const termios& settings, const winsize& size) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, &settings, &size) != 0) throw_errno("openpty");
  master_.reset(master);
  slave_.reset(slave);
  set_descriptor_flag(master, FD_CLOEXEC);
  set_descriptor_flag(slave, FD_CLOEXEC);
  set_status_flag(master, O_NONBLOCK);
}

PtySession::~PtySession() {
  if (child() <= 0 || end_) return;
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);  // the program's whole session or job, should it have started others
    ::kill(pid_, SIGKILL);   // in case it had not yet made its own process group
  }
  if (shell_pid_ > 0) ::kill(shell_pid_, SIGKILL);
  int status = 0;
  wait_for_pid(child(), status, 0);
}

void PtySession::start(const Command& command) {
  if (pid_ > 0) throw std::logic_error("one program per terminal session");
  std::vector<std::string> argument_strings{PROGRAM_EMULATOR};
  argument_strings.push_back(command.program);
  argument_strings.insert(argument_strings.end(), command.arguments.begin(), command.arguments.end());
  std::vector<std::string> environment_strings = command.environment;
  const std::vector<char*> argv = c_strings(argument_strings);
  const std::vector<char*> envp = c_strings(environment_strings);
  const UniqueFd stdout_file = open_stdout_file(command.stdout_path);
  keep_children_waitable();
  const int stdout_fd = stdout_file ? stdout_file.get() : slave_.get();
  if (command.job != Job::session_leader) {
    start_as_job(command, argv.data(), envp.data(), stdout_fd);
    return;
  }

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw_errno("pipe2");
  UniqueFd report_read(report[0]);
  UniqueFd report_write(report[1]);

  const pid_t pid = ::fork();
  if (pid < 0) throw_errno("fork");
  if (pid == 0) become_program(slave_.get(), stdout_fd, report_write.get(), argv.data(), envp.data());
  pid_ = pid;
  report_write.reset();

  // The pipe closes unread at a successful exec.
  StartFailure failure{};
  ssize_t n;
  do {
    n = ::read(report_read.get(), &failure, sizeof failure);
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(sizeof failure)) return;
  int status = 0;
  wait_for_pid(pid_, status, 0);
  end_ = ProcessEnd::exited(WEXITSTATUS(status));
  throw std::system_error(failure.error, std::generic_category(),
                          std::string("cannot start ") + command.program + ": " + kStartSteps[failure.step]);
}

namespace {

struct PipeEnds {
  UniqueFd read;
  UniqueFd write;
};

PipeEnds make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw_errno("pipe2");
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

template <typename T>
ssize_t read_whole(int fd, T& into) {
  ssize_t n;
  do {
    n = ::read(fd, &into, sizeof into);
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

void PtySession::start_as_job(const Command& command, char* const argv[], char* const envp[], int stdout_fd) {
  PipeEnds start_report = make_pipe(), job_pid = make_pipe(), orders = make_pipe(), job_end = make_pipe();
  const pid_t shell = ::fork();
  if (shell < 0) throw_errno("fork");
  if (shell == 0) {
    const ShellPipes pipes{start_report.write.get(), job_pid.write.get(), orders.read.get(), job_end.write.get()};
    run_shell(slave_.get(), stdout_fd, pipes, command.job == Job::shell_foreground, argv, envp);
  }
  shell_pid_ = shell;
  start_report.write.reset();
  job_pid.write.reset();
  orders.read.reset();
  job_end.write.reset();
  shell_orders_ = std::move(orders.write);
  shell_report_ = std::move(job_end.read);
  pid_t job = -1;
  if (read_whole(job_pid.read.get(), job) == static_cast<ssize_t>(sizeof job)) pid_ = job;
  // The pipe closes unread once the job has started the program and the shell has let go of it.
  StartFailure failure{};
  if (read_whole(start_report.read.get(), failure) != static_cast<ssize_t>(sizeof failure)) return;
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  ::kill(shell, SIGKILL);
  int status = 0;
  wait_for_pid(shell, status, 0);
  end_ = ProcessEnd::exited(127);
  throw std::system_error(failure.error, std::generic_category(),
                          std::string("cannot start ") + command.program + ": " + kStartSteps[failure.step]);
}

void PtySession::resize(const winsize& size) {
  if (::ioctl(master_.get(), TIOCSWINSZ, &size) != 0) throw_errno("ioctl(TIOCSWINSZ)");
}

bool PtySession::wait_until_stopped(std::chrono::milliseconds timeout) {
  return pump_until(
      [&] {
        if (reap()) return Progress::impossible;
        const std::optional<std::string> stat = read_proc_file(pid_, "stat");
        return stat && process_state(*stat) == 'T' ? Progress::done : Progress::waiting;
      },
      timeout);
}

void PtySession::bring_to_foreground() {
  if (!shell_orders_) throw std::logic_error("only a shell's job can be brought to the foreground");
  if (::write(shell_orders_.get(), &kForegroundOrder, 1) != 1) throw_errno("write to the shell");
}

termios PtySession::settings() const {
  termios current{};
  if (::tcgetattr(slave_.get(), &current) != 0) throw_errno("tcgetattr");
  return current;
}

void PtySession::type(std::string_view keys) {
  const auto deadline = Clock::now() + kPatience;
  while (!keys.empty()) {
    const ssize_t n = ::write(master_.get(), keys.data(), keys.size());
    if (n > 0) {
      keys.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) throw_errno("write to the terminal");
    if (Clock::now() > deadline) throw std::runtime_error("the terminal's input stays full");
    // The program may have to get its output out before it reads again.
    pollfd ready{master_.get(), POLLIN | POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(kRecheck.count()));
    read_available();
  }
}

void PtySession::hang_up() { master_.reset(); }

bool PtySession::can_send_signal(int signal_number) { return to_emulator_signal(signal_number) <= SIGRTMAX; }

void PtySession::send_signal(int signal_number) {
  if (::kill(pid_, to_emulator_signal(signal_number)) != 0) throw_errno("kill");
}

std::size_t PtySession::unread_input() const {
  // Typed bytes reach the slave side's line discipline a moment after the
  // write, through a kernel work queue; a poll of the slave side waits for
  // that hand-over (and so for the wake-up of a program polling for input).
  pollfd slave{slave_.get(), POLLIN, 0};
  ::poll(&slave, 1, 0);
  int count = 0;
  if (::ioctl(slave_.get(), FIONREAD, &count) != 0) throw_errno("ioctl(FIONREAD)");
  return static_cast<std::size_t>(count);
}

bool PtySession::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
  const auto found = [&] {
    const std::size_t at = output_.find(text, matched_);
    if (at == std::string::npos) return false;
    matched_ = at + text.size();
    return true;
  };
  return pump_until(
      [&] {
        if (found()) return Progress::done;
        if (!reap()) return Progress::waiting;
        catch_up_with_terminal();  // the last words of the program
        return found() ? Progress::done : Progress::impossible;
      },
      timeout);
}

bool PtySession::wait_until_reading(int fd, std::chrono::milliseconds timeout) {
  return pump_until(
      [&] {
        if (reap()) return Progress::impossible;
        return sleeps_waiting_for_input(pid_, fd) ? Progress::done : Progress::waiting;
      },
      timeout);
}

bool PtySession::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return pump_until(
      [&] {
        if (condition()) return Progress::done;
        if (!reap()) return Progress::waiting;
        catch_up_with_terminal();
        return condition() ? Progress::done : Progress::impossible;
      },
      timeout);
}

bool PtySession::wait_for_settings(const std::function<bool(const termios&)>& wanted,
                                   std::chrono::milliseconds timeout) {
  return pump_until([&] { return wanted(settings()) ? Progress::done : Progress::waiting; }, timeout);
}

std::optional<ProcessEnd> PtySession::wait_for_end(std::chrono::milliseconds timeout) {
  pump_until([&] { return reap() ? Progress::done : Progress::waiting; }, timeout);
  return end_;
}

std::string PtySession::take_rest_of_output() {
  catch_up_with_terminal();
  std::string rest = output_.substr(matched_);
  matched_ = output_.size();
  return rest;
}

std::string_view PtySession::unmatched_output() const { return std::string_view(output_).substr(matched_); }

bool PtySession::pump_until(const std::function<Progress()>& check, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    read_available();
    const Progress progress = check();
    if (progress != Progress::waiting) return progress == Progress::done;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{master_.get(), POLLIN, 0};
    ::poll(&readable, 1, static_cast<int>(std::min(left, kRecheck).count()));
  }
}

void PtySession::read_available() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master_.get(), buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // nothing more for now (EAGAIN), or no more at all
    }
  }
}

bool PtySession::reap() {
  if (end_) return true;
  if (child() <= 0) return false;
  int status = 0;
  if (wait_for_pid(child(), status, WNOHANG) != child()) return false;
  // A job's end is the one its shell saw; a shell that could not say is taken as killed.
  if (shell_pid_ > 0 && read_whole(shell_report_.get(), status) != static_cast<ssize_t>(sizeof status)) {
    status = SIGKILL;
  }
  end_ = WIFSIGNALED(status) ? ProcessEnd::signalled(from_emulator_signal(WTERMSIG(status)))
                             : ProcessEnd::exited(WEXITSTATUS(status));
  return true;
}

// What the program writes reaches the master side a little later. A marker
// written to the slave here queues up behind it, so once the marker has
// come through, everything written before it has too.
void PtySession::catch_up_with_terminal() {
  if (!master_) return;  // hung up: nothing more comes through
  read_available();  // room for the marker, so that writing it cannot block
  const std::string marker = "<pty-harness-sync-" + std::to_string(++sync_count_) + ">";
  if (::write(slave_.get(), marker.data(), marker.size()) != static_cast<ssize_t>(marker.size())) {
    throw_errno("write to the slave side");
  }
  const auto deadline = Clock::now() + kPatience;
  std::size_t at;
  while ((at = output_.find(marker, matched_)) == std::string::npos) {
    if (Clock::now() > deadline) throw std::runtime_error("the terminal's output stopped flowing");
    pollfd readable{master_.get(), POLLIN, 0};
    ::poll(&readable, 1, static_cast<int>(kRecheck.count()));
    read_available();
  }
  output_.erase(at, marker.size());
}

std::string printable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\\' || c == '"') {
      text += '\\';
      text += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text;
}

std::string settings_differences(const termios& expected, const termios& actual) {
  std::ostringstream out;
  compare_field(out, "c_iflag", expected.c_iflag, actual.c_iflag);
  compare_field(out, "c_oflag", expected.c_oflag, actual.c_oflag);
  compare_field(out, "c_cflag", expected.c_cflag, actual.c_cflag);
  compare_field(out, "c_lflag", expected.c_lflag, actual.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i]) {
      out << control_character_name(i) << ": expected " << int{expected.c_cc[i]} << ", got "
          << int{actual.c_cc[i]} << '\n';
    }
  }
  return out.str();
}

termios distinctive_settings() {
  termios settings{};
  settings.c_iflag = ICRNL | IXON | IXANY | IUTF8 | BRKINT;
  settings.c_oflag = OPOST | ONLCR | TAB3;
  settings.c_cflag = CS8 | CREAD | CLOCAL | HUPCL;
  settings.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | IEXTEN;
  settings.c_cc[VINTR] = 0x03;
  settings.c_cc[VQUIT] = 0x1C;
  settings.c_cc[VERASE] = 0x08;
  settings.c_cc[VKILL] = 0x15;
  settings.c_cc[VEOF] = 0x04;
  settings.c_cc[VTIME] = 7;  // unused in canonical mode, so any value is a
  settings.c_cc[VMIN] = 3;   // legitimate one to find and put back
  settings.c_cc[VSTART] = 0x11;
  settings.c_cc[VSTOP] = 0x13;
  settings.c_cc[VSUSP] = 0x1A;
  settings.c_cc[VREPRINT] = 0x12;
  settings.c_cc[VDISCARD] = 0x0F;
  settings.c_cc[VWERASE] = 0x17;
  settings.c_cc[VLNEXT] = 0x16;
  cfsetspeed(&settings, B38400);
  return settings;
}


}  // namespace pty_harness
