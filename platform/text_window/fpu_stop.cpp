/*
 * Maps a trap to the fixed text for the stop box; a value outside the switch gives "" too.
 */
#include "platform/text_window/fpu_stop.hpp"

namespace text_window {

const char* stop_exception_name(fpu::Trap trap) {
  switch (trap) {
    case fpu::Trap::invalid: return "Invalid";
    case fpu::Trap::divide_by_zero: return "Divide by Zero";
    case fpu::Trap::overflow: return "Overflow";
    case fpu::Trap::none: break;
  }
  return "";
}

}  // namespace text_window
