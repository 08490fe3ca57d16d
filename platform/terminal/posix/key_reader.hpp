// The bytes a terminal sends, for the key decoder: read as they come, with
// no key decoding of a terminal library in between, so that every sequence
// is consumed whole whatever the terminal description lists.
#pragma once

#include <cstddef>

#include "platform/terminal/key_gap.hpp"
#include "platform/text/key_decoder.hpp"

namespace terminal {

inline constexpr int kNoWake = -1;

struct KeyReaderOptions {
  int gap_ms = kUsualGapMs;  // the longest pause between the bytes of one key
  // Turns readable when a signal wants a wait to look at it; get() then
  // returns kInterrupted, as it does when a signal breaks its wait. With
  // none, a wait goes on through signals that leave the program running.
  int wake_fd = kNoWake;
  // Takes no byte beyond the last one asked for, so that whatever is typed
  // after a last key stays in the terminal for the program that reads next.
  bool byte_at_a_time = false;
};

// Reads a terminal in a mode without line editing, for one key decoder.
// Once the input has ended (end of file, a failed read) it stays ended.
class KeyReader final : public text::KeySource {
 public:
  KeyReader(int fd, KeyReaderOptions options) : fd_(fd), options_(options) {}

  int get() override;
  int get_soon() override;

 private:
  enum class Read { bytes, ended, nothing };
  // One read into the buffer. `nothing` when a signal broke it or no byte
  // was there after all.
  Read read_some();
  // Waits for the terminal or the wake descriptor; false when the wait
  // should end in kInterrupted.
  bool wait_for_bytes();

  int fd_;
  KeyReaderOptions options_;
  unsigned char buffer_[64];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
};

// The pause ESCDELAY asks for, in milliseconds, or the usual one.
int escape_delay_ms();

}  // namespace terminal
