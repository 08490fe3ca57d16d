/*
 * Builds each standard stream on first use and hands every later caller the same object.
 */
#include "platform/dos/standard_streams.hpp"

#include <unistd.h>

namespace dos {

using text::TextInput;
using text::TextOutput;

TextOutput& standard_output() {
  static TextOutput out(STDOUT_FILENO, TextOutput::Buffering::blocks_unless_terminal, text::cp437_glyph);
  return out;
}

TextOutput& standard_error() {
  // Unbuffered, so error text does not wait for a flush.
  static TextOutput err(STDERR_FILENO, TextOutput::Buffering::unbuffered, text::cp437_glyph);
  return err;
}

TextInput& standard_input() {
  static TextInput in(STDIN_FILENO);
  return in;
}

}  // namespace dos
