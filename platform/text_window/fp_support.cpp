#include "platform/text_window/fp_support.hpp"

namespace text_window {

// Underflow and inexact are masked, so only the first three names reach a
// stop box; the others are named all the same, so that unmasking one cannot
// show a wrong name.
const char* fp_exception_name(fpu::Trap trap) {
  switch (trap) {
    case fpu::Trap::invalid: return "Invalid";
    case fpu::Trap::divide_by_zero: return "Divide by Zero";
    case fpu::Trap::overflow: return "Overflow";
    case fpu::Trap::underflow: return "Underflow";
    case fpu::Trap::inexact: return "Inexact";
    case fpu::Trap::none:
    case fpu::Trap::other: break;
  }
  return "Exception Raised";
}

}  // namespace text_window
