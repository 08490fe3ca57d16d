// The single-byte character sets of the two programs, code page 437 (DOS)
// and Windows ANSI (code page 1252), and their showing on a terminal that
// speaks the locale's character set.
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
std::size_t utf8_to_cp1252(std::string_view utf8_text, char* out, std::size_t capacity);

// Takes the locale's character set (LC_CTYPE only: numbers stay in the C
// locale) for what is shown on a terminal. The C and POSIX locales name
// plain ASCII, but the terminals they run in speak UTF-8, so they get
// C.UTF-8: the one place where that rule is applied.
void take_terminal_locale();

// How characters are encoded for the terminal: the character set of the
// locale in force when it is made (see take_terminal_locale()), or, where
// the C library could load no locale, the one the locale's name gives.
class TerminalCharset {
 public:
  static constexpr std::size_t kMaxBytes = 16;
  TerminalCharset();
  // POSIX: the set the C library itself converts wide characters to, which
  // is all ncurses can write.
  static TerminalCharset of_c_library();
  bool is_utf8() const { return utf8_; }
  // Whether the charset has a code for the character.
  bool can_show(char32_t c) const;
  // The character where the charset has it, otherwise the closest stand-in
  // it has: the ordinal indicator º as the degree sign °, then as 'o';
  // anything else as '?'.
  char32_t shown_as(char32_t c) const;
  // Encodes shown_as(c); returns the length.
  std::size_t encode(char32_t c, char (&out)[kMaxBytes]) const;

 private:
  bool utf8_;
};

}  // namespace text
