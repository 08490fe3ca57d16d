#include "platform/console/key_code.hpp"

#include "platform/console/final_key.hpp"
#include "platform/text/code_pages.hpp"

namespace console {

int code_of(const text::Key& key) {
  using text::Key;
  if (key.kind == Key::Kind::end) return kNoKey;
  if (key.modifiers != 0) return 0;
  if (key.kind == Key::Kind::control) return key.character == '\n' ? '\r' : static_cast<int>(key.character);
  if (key.kind != Key::Kind::character) return 0;
  const int code = text::cp437_byte_for(key.character);
  return code < 0 ? 0 : code;
}

}  // namespace console
