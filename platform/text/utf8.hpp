// UTF-8, decoded strictly and in one place: a byte that cannot be part of a
// valid character (a stray continuation byte, an overlong form, a surrogate,
// a code beyond U+10FFFF, a sequence cut short) is rejected on its own, so
// that the bytes after it are read as what they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace text::utf8 {

inline constexpr std::size_t kMaxLength = 4;

// The length of the sequence a lead byte starts (1 to 4), or 0 for a byte
// that starts none.
std::size_t sequence_length(unsigned char lead);

// Whether `byte` may stand at position `index` (1 to 3) of the sequence that
// `lead` starts. The second byte's range depends on the lead; that is what
// keeps out overlong forms, surrogates and codes beyond U+10FFFF.
bool continues(unsigned char lead, std::size_t index, unsigned char byte);

struct Decoded {
  char32_t character = 0;
  std::size_t length = 0;  // 0: the first byte is no valid start; drop it alone
};

// The character at the start of `bytes`.
Decoded decode(std::string_view bytes);

// Writes the UTF-8 form of a character (a Unicode scalar value) into out,
// which has room for kMaxLength bytes; returns its length.
std::size_t encode(char32_t character, char* out);

}  // namespace text::utf8
