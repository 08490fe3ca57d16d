/*
 * Keeps each stream as a function-local static, so all callers share one object.
 */
#include "platform/console/standard_streams.hpp"

#include "platform/text/system_io.hpp"

namespace console {

using text::TextInput;
using text::TextOutput;

TextOutput& standard_output() {
  // Off a terminal, text may wait here; stop() flushes it because _Exit runs no destructors.
  static TextOutput out(text::kStandardOutput, TextOutput::Buffering::blocks_unless_terminal, text::cp437_glyph);
  return out;
}

TextOutput& standard_error() {
  static TextOutput err(text::kStandardError, TextOutput::Buffering::unbuffered, text::cp437_glyph);
  return err;
}

TextInput& standard_input() {
  static TextInput in(text::kStandardInput);
  return in;
}

}  // namespace console
