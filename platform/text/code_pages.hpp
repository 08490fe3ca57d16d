// The single-byte character sets of the two programs, code page 437 (DOS)
// and Windows ANSI (code page 1252), and their showing on a terminal that
// speaks the locale's character set (UTF-8 in practice).
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// The character a byte stands for in a code page.
using GlyphTable = char32_t (*)(unsigned char byte);

// The glyph the DOS text screen shows for a byte, control codes included.
char32_t cp437_glyph(unsigned char byte);

// The Windows ANSI character of a byte; U+FFFD for the five unassigned
// bytes, and the control codes as they are.
char32_t cp1252_glyph(unsigned char byte);

// The byte showing this character, or -1 where the code page has none.
int cp437_byte_for(char32_t glyph);
int cp1252_byte_for(char32_t glyph);

// Converts UTF-8 text to Windows ANSI bytes in out, '?' for a character
// that has no code there or a broken sequence. Returns the length written.
std::size_t utf8_to_cp1252(std::string_view utf8, char* out, std::size_t capacity);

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

}  // namespace text
