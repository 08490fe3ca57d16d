#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {
namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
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
  if (input.empty()) close_fd(input_fd);
  while (out_fd >= 0 || err_fd >= 0) {
    if (leaves && out_fd >= 0 && result.out.size() >= leaves->bytes) {
      close_fd(out_fd);
      may_send = input.size();
    }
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
    case Output::reader_gone: close_fd(out.read_end); return out.write_end;
  }
  return -1;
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

RunResult run_program(const char* path, std::string_view input, const RunOptions& options) {
  std::vector<char*> environment;
  if (options.environment) {
    for (const std::string& e : *options.environment) environment.push_back(const_cast<char*>(e.c_str()));
    environment.push_back(nullptr);
  }
  char* const* envp = options.environment ? environment.data() : environ;
  ::signal(SIGPIPE, SIG_IGN);  // the child may end before it reads everything
  Pipe in, out, err;
  const int child_out = output_for_child(options.output, out);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::signal(SIGPIPE, options.sigpipe_ignored ? SIG_IGN : SIG_DFL);
    ::dup2(in.read_end, STDIN_FILENO);
    ::dup2(err.write_end, STDERR_FILENO);
    if (child_out >= 0) {
      ::dup2(child_out, STDOUT_FILENO);
    } else {
      ::close(STDOUT_FILENO);
    }
    char* const argv[] = {const_cast<char*>(path), nullptr};
    ::execve(path, argv, envp);
    ::_exit(127);
  }
  if (child_out >= 0 && child_out != out.write_end) ::close(child_out);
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

RunResult run_program(const char* path, std::string_view input, const std::vector<std::string>& environment) {
  RunOptions options;
  options.environment = &environment;
  return run_program(path, input, options);
}

}  // namespace test_support
