// The text layer's files are POSIX descriptors.
#include "platform/text/system_io.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text/posix/signal_actions.hpp"

namespace text {

ReadResult read_some(int fd, unsigned char* buffer, std::size_t size) noexcept {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return {0, errno};
  return {static_cast<std::size_t>(n), 0};
}

const char* error_text(int error) noexcept { return std::strerror(error); }

void keep_running_when_reader_leaves() noexcept { set_signal_action(SIGPIPE, signal_action(SIG_IGN)); }

int write_all(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // no progress, and no reason given
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

void reserve_standard_descriptors() noexcept {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: this one, as those below it are open.
    const int reserved = ::open("/dev/null", O_RDONLY);
    if (reserved != fd && reserved >= 0) ::close(reserved);
  }
}

}  // namespace text
