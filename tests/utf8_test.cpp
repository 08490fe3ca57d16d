// The one UTF-8 decoder, and how characters reach a terminal in the locale's
// character set.
#include "platform/text/utf8.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/code_pages.hpp"

namespace {

namespace utf8 = text::utf8;

std::string hex(std::string_view bytes) {
  std::string s;
  for (const char c : bytes) {
    char h[4];
    std::snprintf(h, sizeof h, "%02X ", static_cast<unsigned char>(c));
    s += h;
  }
  return s;
}

TEST(Utf8, DecodesValidCharactersAtTheEdgesOfEachLength) {
  const struct {
    std::string_view bytes;
    char32_t character;
  } cases[] = {
      {"\x7f", 0x7F},           {"\xc2\x80", 0x80},         {"\xdf\xbf", 0x7FF},
      {"\xe0\xa0\x80", 0x800},  {"\xed\x9f\xbf", 0xD7FF},   {"\xee\x80\x80", 0xE000},
      {"\xef\xbf\xbf", 0xFFFF}, {"\xf0\x90\x80\x80", 0x10000}, {"\xf4\x8f\xbf\xbf", 0x10FFFF},
  };
  for (const auto& c : cases) {
    const utf8::Decoded d = utf8::decode(c.bytes);
    EXPECT_EQ(d.length, c.bytes.size()) << hex(c.bytes);
    EXPECT_EQ(d.character, c.character) << hex(c.bytes);
    char encoded[utf8::kMaxLength];
    EXPECT_EQ(std::string_view(encoded, utf8::encode(c.character, encoded)), c.bytes) << hex(c.bytes);
  }
}

TEST(Utf8, RejectsEveryInvalidForm) {
  const std::string_view cases[] = {
      "\x80",              // a continuation byte alone
      "\xc0\xaf",          // overlong forms
      "\xc1\xbf",
      "\xe0\x9f\xbf",
      "\xf0\x8f\xbf\xbf",
      "\xed\xa0\x80",      // a surrogate
      "\xf4\x90\x80\x80",  // beyond U+10FFFF
      "\xf5\x80\x80\x80",
      "\xff",
      "\xe2\x82",          // cut short
      "\xe2\x82" "a",
  };
  for (const std::string_view bytes : cases) EXPECT_EQ(utf8::decode(bytes).length, 0u) << hex(bytes);
}

TEST(Utf8, ConvertsToWindowsAnsiWithAQuestionMarkPerBadByte) {
  char out[32];
  const std::string_view text = "a\xc2\xba\xe2\x82\xac\xff\xe2\x82" "b\xe4\xb8\xad";
  EXPECT_EQ(std::string_view(out, text::utf8_to_cp1252(text, out, sizeof out)), "a\xba\x80???b?");
}

// The glyphs a locale lacks come out as the closest ones it has. The
// Windows console takes UTF-16 whatever the locale, and a WebAssembly
// module's terminal (node's, a page's emulator) UTF-8, so there the locale
// has no say.
#if defined(__EMSCRIPTEN__)
TEST(TerminalCharset, IsUtf8WhateverTheLocale) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  const text::TerminalCharset terminal;
  EXPECT_TRUE(terminal.is_utf8());
  char bytes[text::TerminalCharset::kMaxBytes];
  EXPECT_EQ(std::string_view(bytes, terminal.encode(U'\u00BA', bytes)), "\xc2\xba");
}
#elif !defined(_WIN32)
TEST(TerminalCharset, ShowsWhatTheLocaleHasAndStandsInForTheRest) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  {
    const text::TerminalCharset ascii;
    EXPECT_FALSE(ascii.is_utf8());
    EXPECT_EQ(ascii.shown_as(U'a'), U'a');
    EXPECT_EQ(ascii.shown_as(U'\u00BA'), U'o');
    EXPECT_EQ(ascii.shown_as(U'\u2716'), U'?');
    char bytes[text::TerminalCharset::kMaxBytes];
    EXPECT_EQ(std::string_view(bytes, ascii.encode(U'\u00BA', bytes)), "o");
  }
  text::take_terminal_locale();  // the C locale means a UTF-8 terminal
  {
    const text::TerminalCharset terminal;
    EXPECT_TRUE(terminal.is_utf8());
    EXPECT_TRUE(terminal.can_show(U'\u2716'));
    EXPECT_FALSE(terminal.can_show(char32_t{0xD800}));
    char bytes[text::TerminalCharset::kMaxBytes];
    EXPECT_EQ(std::string_view(bytes, terminal.encode(U'\u00BA', bytes)), "\xc2\xba");
  }
  std::setlocale(LC_CTYPE, "C");
}
#endif

}  // namespace
