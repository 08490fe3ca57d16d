/*
 * Maps a trap to a string literal; none, or a value outside the cases, ends at the empty string.
 */
#include "platform/text_window/fp_support.hpp"

namespace text_window {

const char* fp_exception_name(fpu::Trap trap) {
  switch (trap) {
    case fpu::Trap::invalid: return "Invalid";
    case fpu::Trap::divide_by_zero: return "Divide by Zero";
    case fpu::Trap::overflow: return "Overflow";
    case fpu::Trap::none: break;
  }
  return "";
}

}  // namespace text_window
