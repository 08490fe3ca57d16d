// The code a key read at the end of the dialogue stands for, the same
// wherever the key's bytes come from.
#pragma once

#include "platform/text/key_decoder.hpp"

namespace console {

// The key's code page 437 code: a character's own, a control code's value
// (Enter as CR, however the line break came); 0 for everything else,
// which has none; kNoKey (final_key.hpp) at the end of the input.
int code_of(const text::Key& key);

}  // namespace console
