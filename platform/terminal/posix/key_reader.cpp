#include "platform/terminal/posix/key_reader.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace terminal {

using text::kEnd;

KeyReader::Read KeyReader::read_some() {
  const std::size_t size = options_.byte_at_a_time ? 1 : sizeof buffer_;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_, size);
    if (n > 0) {
      position_ = 0;
      length_ = static_cast<std::size_t>(n);
      return Read::bytes;
    }
    // A signal that leaves the program running, and no wait to look at it.
    if (n < 0 && errno == EINTR && options_.wake_fd == kNoWake) continue;
    // Nothing more can come from a terminal that has hung up (end of file, EIO).
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      ended_ = true;
      return Read::ended;
    }
    return Read::nothing;
  }
}

// Without a wake descriptor the read itself waits.
bool KeyReader::wait_for_bytes() {
  if (options_.wake_fd == kNoWake) return true;
  pollfd fds[2] = {{fd_, POLLIN, 0}, {options_.wake_fd, POLLIN, 0}};
  return ::poll(fds, 2, -1) >= 0 && fds[1].revents == 0;
}

int KeyReader::get() {
  while (position_ == length_) {
    if (ended_) return kEnd;
    if (!wait_for_bytes()) return kInterrupted;
    // With no wait to come back to, a descriptor that has nothing after all
    // (one that another program made non-blocking) ends the input.
    if (read_some() == Read::nothing) return options_.wake_fd == kNoWake ? kEnd : kInterrupted;
  }
  return buffer_[position_++];
}

int KeyReader::get_soon() {
  if (position_ == length_) {
    if (ended_) return kEnd;
    pollfd fd{fd_, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&fd, 1, options_.gap_ms);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || read_some() != Read::bytes) return kEnd;
  }
  return buffer_[position_++];
}

int escape_delay_ms() {
  constexpr int kLongest = 10'000;
  const char* setting = std::getenv("ESCDELAY");
  if (setting == nullptr || *setting == '\0') return kUsualGapMs;
  char* end = nullptr;
  const long ms = std::strtol(setting, &end, 10);
  if (*end != '\0' || ms < 0) return kUsualGapMs;
  return ms > kLongest ? kLongest : static_cast<int>(ms);
}

}  // namespace terminal
