// Code page 437, the character set of the DOS text screen, and its showing
// on a terminal that speaks the locale's character set (UTF-8 in practice).
#pragma once

#include <cstddef>

namespace dos {

// The glyph the DOS text screen shows for a byte, control codes included.
char32_t cp437_glyph(unsigned char byte);

// The code page 437 byte showing this character, or -1 where there is none.
int cp437_byte_for(char32_t glyph);

// How characters are encoded for the terminal, read from LC_CTYPE once.
// The C and POSIX locales name plain ASCII; the terminals they run in
// speak UTF-8, so that is what they get.
class TerminalCharset {
 public:
  static constexpr std::size_t kMaxBytes = 16;
  TerminalCharset();
  bool is_utf8() const { return utf8_; }
  // Encodes one character; one '?' where the charset has no code for it.
  std::size_t encode(char32_t c, char (&out)[kMaxBytes]) const;

 private:
  bool utf8_;
};

std::size_t encode_utf8(char32_t c, char (&out)[TerminalCharset::kMaxBytes]);

}  // namespace dos
