// The code a key read at the end of the dialogue stands for, and its echo,
// the same wherever the key's bytes come from and its echo goes.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/text/code_pages.hpp"
#include "platform/text/key_decoder.hpp"

namespace console {

// The key's code page 437 code: a character's own, a control code's value
// (Enter as CR, however the line break came); 0 for everything else,
// which has none; kNoKey (final_key.hpp) at the end of the input.
int code_of(const text::Key& key);

// The bytes that echo a key's code on the terminal: nothing for a key
// without a code; CR alone for Enter, which only returns the cursor to
// column 1; any other character as its glyph followed by the terminal's
// line break, so that what comes after the program starts on a line of
// its own.
class KeyEcho {
 public:
  KeyEcho(int code, const text::TerminalCharset& charset, std::string_view line_break);
  // The bytes lie in the echo itself, so a temporary echo has none to give.
  std::string_view bytes() const& { return {bytes_, size_}; }
  std::string_view bytes() const&& = delete;

 private:
  static constexpr std::size_t kMaxLineBreak = 2;
  char bytes_[text::TerminalCharset::kMaxBytes + kMaxLineBreak];
  std::size_t size_ = 0;
};

}  // namespace console
