/*
 * Settles once, at construction, which symbols the terminal's character set allows, and then
 * converts text for drawing and for the title. decode() fills a GlyphLine with characters and
 * their widths, which fitting() adds up to cut it to a number of columns; encode() produces bytes
 * instead.
 */
#include "platform/text_window/posix/terminal_glyphs.hpp"

#include <cwchar>

#include "platform/text/utf8.hpp"

namespace text_window {
namespace {

bool can_show_all(const text::TerminalCharset& charset, std::u32string_view characters) {
  for (const char32_t c : characters) {
    if (!charset.can_show(c)) return false;
  }
  return true;
}

}  // namespace

std::size_t GlyphLine::fitting(int columns) const {
  std::size_t n = 0;
  // Widths 1, 2, 1 in 2 columns give 1, as the second character would reach column 3. Zero-width
  // characters after the last one that fits are counted with it.
  for (int used = 0; n < count && used + widths[n] <= columns; ++n) used += widths[n];
  return n;
}

// The other members are initialized by asking charset_, so it has to stay declared before them.
Glyphs::Glyphs()
    : stop_icon_(charset_.can_show(U'\u2716') ? L" \u2716 " : L" X "),
      ellipsis_(charset_.can_show(U'\u2026') ? L"\u2026" : L"..."),
      ellipsis_width_(charset_.can_show(U'\u2026') ? 1 : 3),
      box_drawing_(can_show_all(charset_, U"\u2500\u2502\u250C\u2510\u2514\u2518")) {}

wchar_t Glyphs::cell(unsigned char byte) const {
  if (byte < 0x20) return L' ';
  const char32_t glyph = text::cp1252_glyph(byte);
  return static_cast<wchar_t>(charset_.shown_as(glyph == U'\uFFFD' ? U'?' : glyph));
}

void Glyphs::decode(std::string_view utf8, GlyphLine& line) const {
  line.count = 0;
  while (!utf8.empty() && line.count < GlyphLine::kCapacity) {
    const text::utf8::Decoded d = text::utf8::decode(utf8);
    utf8.remove_prefix(d.length == 0 ? 1 : d.length);
    auto c = static_cast<wchar_t>(d.length == 0 || !charset_.can_show(d.character) ? U'?' : d.character);
    int width = ::wcwidth(c);
    // wcwidth() is negative for a character that cannot be printed; one of width 0 at the start
    // has nothing before it to combine with.
    if (width < 0 || (width == 0 && line.count == 0)) {
      c = L'?';
      width = 1;
    }
    line.characters[line.count] = c;
    line.widths[line.count++] = width;
  }
}

std::size_t Glyphs::encode(std::string_view utf8, char* out, std::size_t capacity) const {
  std::size_t used = 0;
  while (!utf8.empty()) {
    const text::utf8::Decoded d = text::utf8::decode(utf8);
    const std::size_t taken = d.length == 0 ? 1 : d.length;
    char bytes[text::TerminalCharset::kMaxBytes];
    // An invalid byte is dropped here, where decode() shows '?'.
    const std::size_t n = d.length == 0 ? 0 : charset_.encode(d.character, bytes);
    // Tested before anything is copied, so a character's bytes are never cut in half.
    if (used + n > capacity) break;
    for (std::size_t i = 0; i < n; ++i) out[used++] = bytes[i];
    utf8.remove_prefix(taken);
  }
  return used;
}

}  // namespace text_window
