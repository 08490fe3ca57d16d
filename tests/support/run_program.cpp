#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Moves bytes in both directions until the child has closed both outputs.
bool pump(int input_fd, std::string_view input, int out_fd, int err_fd, RunResult& result) {
  std::size_t sent = 0;
  if (input.empty()) close_fd(input_fd);
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {input_fd, POLLOUT, 0}};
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
      const ssize_t n = ::read(*outputs[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close_fd(*outputs[i]);
      }
    }
    if (fds[2].revents != 0) {
      const ssize_t n = ::write(input_fd, input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n <= 0 || sent == input.size()) close_fd(input_fd);
    }
  }
  close_fd(input_fd);
  return true;
}

RunResult run_in(const char* path, std::string_view input, char* const* envp) {
  ::signal(SIGPIPE, SIG_IGN);  // the child may end before it reads everything
  Pipe in, out, err;
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::dup2(in.read_end, STDIN_FILENO);
    ::dup2(out.write_end, STDOUT_FILENO);
    ::dup2(err.write_end, STDERR_FILENO);
    char* const argv[] = {const_cast<char*>(path), nullptr};
    ::execve(path, argv, envp);
    ::_exit(127);
  }
  close_fd(in.read_end);
  close_fd(out.write_end);
  close_fd(err.write_end);
  RunResult result;
  if (!pump(in.write_end, input, out.read_end, err.read_end, result)) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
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

RunResult run_program(const char* path, std::string_view input) { return run_in(path, input, environ); }

RunResult run_program(const char* path, std::string_view input, const std::vector<std::string>& environment) {
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  return run_in(path, input, envp.data());
}

}  // namespace test_support
