/*
 * Turns a decoded key into its code page 437 code, and that code into the bytes that echo it.
 */
#include "platform/console/key_code.hpp"

#include <algorithm>

#include "platform/console/final_key.hpp"

namespace console {

int code_of(const text::Key& key) {
  using text::Key;
  if (key.kind == Key::Kind::end) return kNoKey;
  // Tested before the kind, so a control key with a modifier gives 0 too, not its value.
  if (key.modifiers != 0) return 0;
  if (key.kind == Key::Kind::control) return key.character == '\n' ? '\r' : static_cast<int>(key.character);
  if (key.kind != Key::Kind::character) return 0;
  const int code = text::cp437_byte_for(key.character);
  return code < 0 ? 0 : code;
}

KeyEcho::KeyEcho(int code, const text::TerminalCharset& charset, std::string_view line_break) {
  if (code == 0 || code == kNoKey) return;
  if (code == '\r') {
    bytes_[size_++] = '\r';
    return;
  }
  char glyph[text::TerminalCharset::kMaxBytes];
  size_ = charset.encode(text::cp437_glyph(static_cast<unsigned char>(code)), glyph);
  std::copy_n(glyph, size_, bytes_);
  // Cut to two bytes, the break fits behind even a glyph of kMaxBytes.
  size_ += line_break.substr(0, kMaxLineBreak).copy(bytes_ + size_, kMaxLineBreak);
}

}  // namespace console
