/*
 * Hands out terminal bytes one at a time from a small buffer, and polls only when that is empty.
 * get() waits without limit for a key to start, get_soon() only for the gap allowed within one.
 */
#include "platform/text_window/posix/terminal_keys.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace text_window {

bool TerminalKeys::refill() {
  const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
  if (n > 0) {
    position_ = 0;
    length_ = static_cast<std::size_t>(n);
    return true;
  }
  // Nothing more can come from a terminal that has hung up (end of file, EIO).
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) ended_ = true;
  return false;
}

int TerminalKeys::get() {
  while (position_ == length_) {
    if (ended_) return kEnd;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    // The wake-up is looked at before the input, which stays unread for the next call.
    if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) return kInterrupted;
    // A read that found nothing goes back to the caller; after a hang-up the loop turns once more
    // and returns kEnd.
    if (fds[0].revents != 0 && !refill() && !ended_) return kInterrupted;
  }
  return buffer_[position_++];
}

int TerminalKeys::get_soon() {
  if (position_ == length_) {
    if (ended_) return kEnd;
    pollfd fd{fd_, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&fd, 1, gap_ms_);
    } while (ready < 0 && errno == EINTR);
    // kEnd also stands for a pause that ran out; ended_ then stays false, and later calls can
    // still read.
    if (ready <= 0 || !refill()) return kEnd;
  }
  return buffer_[position_++];
}

int escape_delay_ms() {
  constexpr int kUsual = 50;
  constexpr int kLongest = 10'000;
  const char* setting = std::getenv("ESCDELAY");
  if (setting == nullptr || *setting == '\0') return kUsual;
  char* end = nullptr;
  const long ms = std::strtol(setting, &end, 10);
  // Text after the number voids the setting: "50ms" gives the usual pause, while "20000" is cut to
  // 10000.
  if (*end != '\0' || ms < 0) return kUsual;
  return ms > kLongest ? kLongest : static_cast<int>(ms);
}

}  // namespace text_window
