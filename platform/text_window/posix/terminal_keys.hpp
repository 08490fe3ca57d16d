// The bytes the terminal sends, for the key decoder: read as they come,
// with no key decoding of the terminal library in between, so that every
// sequence is consumed whole whatever the terminal description lists.
#pragma once

#include <cstddef>

#include "platform/text/key_decoder.hpp"

namespace text_window {

class TerminalKeys final : public text::KeySource {
 public:
  // `wake_fd` turns readable when a signal wants a wait to look at it;
  // `gap_ms` is the longest pause between the bytes of one key.
  TerminalKeys(int fd, int wake_fd, int gap_ms) : fd_(fd), wake_fd_(wake_fd), gap_ms_(gap_ms) {}

  int get() override;
  int get_soon() override;

 private:
  // One read into the buffer; false when there was nothing to read.
  bool refill();

  int fd_;
  int wake_fd_;
  int gap_ms_;
  unsigned char buffer_[64];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
};

// The pause ESCDELAY asks for, in milliseconds, or the usual 50.
int escape_delay_ms();

}  // namespace text_window
