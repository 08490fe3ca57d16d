#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The emulator the runner is built with; none unless the build names one.
#ifndef PROGRAM_EMULATOR
#define PROGRAM_EMULATOR
#endif
#ifndef PROGRAM_EMULATOR_ENVIRONMENT
#define PROGRAM_EMULATOR_ENVIRONMENT
#endif

namespace test_support {
namespace {

struct Emulator {
  std::vector<std::string> command;      // empty: the program runs by itself
  std::vector<std::string> environment;  // "NAME=value" it needs, in whatever environment the program gets
};

// Splits at spaces, and a row of them yields no empty word: "a  b" gives "a" from 0 to 1, then "b"
// from 3. Empty text gives no words, which means no emulator.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> found;
  std::size_t start = 0;
  while ((start = text.find_first_not_of(' ', start)) != std::string_view::npos) {
    // The last word has no space after it; find then returns npos, and min brings that down to the
    // end of the text.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    found.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return found;
}

Emulator emulator() {
  // A variable that is set but empty also counts, and so turns off an emulator that was built in.
  if (const char* command = std::getenv("PROGRAM_EMULATOR"); command != nullptr) return {words(command), {}};
  return {{PROGRAM_EMULATOR}, {PROGRAM_EMULATOR_ENVIRONMENT}};
}

std::string_view variable_name(std::string_view variable) { return variable.substr(0, variable.find('=')); }

// The given environment or this process's, each of the emulator's variables in place of one of the same name.
std::vector<std::string> environment_for(const RunOptions& options, const Emulator& emulator) {
  std::vector<std::string> environment;
  if (options.environment) {
    environment = *options.environment;
  } else {
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  }
  for (const std::string& needed : emulator.environment) {
    // The old entry goes first, because with two entries of one name it would be up to the program
    // which one it sees.
    std::erase_if(environment, [&](const std::string& e) { return variable_name(e) == variable_name(needed); });
    environment.push_back(needed);
  }
  return environment;
}

// The pointers lead into the strings themselves, which must stay alive and unchanged until exec.
// The null at the end is how exec finds the end of the list.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    // Without O_CLOEXEC the child would keep a write end of its own input and never see that input
    // end. The copies dup2 makes do not have the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    read_end = fds[0];
    write_end = fds[1];
  }
};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Moves bytes in both directions until the child has closed both outputs
// (or the reader of standard output has left, and the child has closed
// standard error).
bool pump(int input_fd, std::string_view input, int out_fd, int err_fd, const std::optional<ReaderLeaves>& leaves,
          RunResult& result) {
  std::size_t sent = 0;
  std::size_t may_send = leaves ? std::min(leaves->held_input, input.size()) : input.size();
  // Later the input is closed only after a write, and empty input never gets one.
  if (input.empty()) close_fd(input_fd);
  while (out_fd >= 0 || err_fd >= 0) {
    if (leaves && out_fd >= 0 && result.out.size() >= leaves->bytes) {
      close_fd(out_fd);
      may_send = input.size();
    }
    // poll skips a negative descriptor. While input is held back, a writable pipe would otherwise
    // wake the loop again and again.
    const int sending_fd = sent < may_send ? input_fd : -1;
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {sending_fd, POLLOUT, 0}};
    if (::poll(fds, 3, 30000) <= 0) {
      if (errno == EINTR) continue;
      close_fd(input_fd);
      close_fd(out_fd);
      close_fd(err_fd);
      return false;  // the child hangs; the caller sees what arrived so far
    }
    int* outputs[2] = {&out_fd, &err_fd};
    std::string* sinks[2] = {&result.out, &result.err};
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      std::size_t wanted = sizeof buffer;
      // Keeps the capture to the exact size: with 500 of 512 bytes read, at most 12 more are
      // taken.
      if (i == 0 && leaves) wanted = std::min(wanted, leaves->bytes - result.out.size());
      const ssize_t n = ::read(*outputs[i], buffer, wanted);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close_fd(*outputs[i]);
      }
    }
    if (fds[2].revents != 0) {
      const ssize_t n = ::write(input_fd, input.data() + sent, may_send - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      // Compares with the whole input, not may_send, so the pipe stays open while a part is held
      // back. A failed write means the child reads no more.
      if (n <= 0 || sent == input.size()) close_fd(input_fd);
    }
  }
  close_fd(input_fd);
  return true;
}

// The descriptor to make the child's standard output, or -1 for none.
int output_for_child(Output output, Pipe& out) {
  switch (output) {
    case Output::pipe: return out.write_end;
    case Output::closed: return -1;
    case Output::full_device: {
      const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      if (fd < 0) throw std::runtime_error("open /dev/full");
      return fd;
    }
    // Closed before the fork, so that the child's very first write finds no reader.
    case Output::reader_gone: close_fd(out.read_end); return out.write_end;
  }
  return -1;
}

// The descriptor to make the child's standard input.
int input_for_child(Input input, const Pipe& in) {
  if (input == Input::pipe) return in.read_end;
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("open /");
  return fd;
}

}  // namespace

std::string crlf(std::string_view text) {
  std::string bytes;
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

namespace {

// Wine, on a loaded machine, now and then fails to start a program at all
// and says so on standard error; the program never ran, so the run is
// made again. Nothing the program itself writes looks like this.
bool emulator_could_not_start(const Emulator& through, const RunResult& result) {
  return !through.command.empty() && result.out.empty() &&
         result.err.find("ShellExecuteEx failed") != std::string::npos;
}

RunResult run_once(const char* path, std::string_view input, const RunOptions& options, const Emulator& through) {
  std::vector<std::string> arguments = through.command;
  arguments.emplace_back(path);
  std::vector<std::string> environment = environment_for(options, through);
  const std::vector<char*> argv = c_strings(arguments);
  const std::vector<char*> envp = c_strings(environment);
  ::signal(SIGPIPE, SIG_IGN);  // the child may end before it reads everything
  Pipe in, out, err;
  const int child_in = input_for_child(options.input, in);
  const int child_out = output_for_child(options.output, out);
  const int child_err = output_for_child(options.error_output, err);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::signal(SIGPIPE, options.sigpipe_ignored ? SIG_IGN : SIG_DFL);
    ::dup2(child_in, STDIN_FILENO);
    for (const auto& [from, to] : {std::pair{child_out, STDOUT_FILENO}, std::pair{child_err, STDERR_FILENO}}) {
      if (from >= 0) {
        ::dup2(from, to);
      } else {
        ::close(to);
      }
    }
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (child_out >= 0 && child_out != out.write_end) ::close(child_out);
  if (child_err >= 0 && child_err != err.write_end) ::close(child_err);
  if (child_in != in.read_end) ::close(child_in);
  close_fd(in.read_end);
  close_fd(out.write_end);
  close_fd(err.write_end);
  RunResult result;
  if (!pump(in.write_end, input, out.read_end, err.read_end, options.reader_leaves, result)) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace

RunResult run_program(const char* path, std::string_view input, const RunOptions& options) {
  const Emulator through = options.emulator ? Emulator{*options.emulator, {}} : emulator();
  constexpr int kStarts = 3;
  RunResult result;
  for (int start = 0; start < kStarts; ++start) {
    result = run_once(path, input, options, through);
    if (!emulator_could_not_start(through, result)) break;
  }
  return result;
}

RunResult run_program(const char* path, std::string_view input, const std::vector<std::string>& environment) {
  RunOptions options;
  options.environment = &environment;
  return run_program(path, input, options);
}

}  // namespace test_support
