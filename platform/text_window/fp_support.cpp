#include "platform/text_window/fp_support.hpp"

#include "platform/fpu/environment.hpp"
#include "platform/fpu/trap_runner.hpp"

namespace text_window {
namespace {

constexpr int kInvalid = 0x81;
constexpr int kDivideByZero = 0x83;
constexpr int kOverflow = 0x84;
constexpr int kUnderflow = 0x85;
constexpr int kInexact = 0x86;
constexpr int kExceptionRaised = 0x8C;

int code_for(fpu::Trap trap) {
  switch (trap) {
    case fpu::Trap::none: return 0;
    case fpu::Trap::invalid: return kInvalid;
    case fpu::Trap::divide_by_zero: return kDivideByZero;
    case fpu::Trap::overflow: return kOverflow;
    case fpu::Trap::underflow: return kUnderflow;
    case fpu::Trap::inexact: return kInexact;
    case fpu::Trap::other: break;
  }
  return kExceptionRaised;
}

}  // namespace

const char* fp_exception_name(int code) {
  switch (code) {
    case 0x81: return "Invalid";
    case 0x82: return "DeNormal";
    case 0x83: return "Divide by Zero";
    case 0x84: return "Overflow";
    case 0x85: return "Underflow";
    case 0x86: return "Inexact";
    case 0x87: return "Unemulated";
    case 0x8A: return "Stack Overflow";
    case 0x8B: return "Stack Underflow";
    case 0x8C: return "Exception Raised";
    default: return "Square Root of Negative Number";
  }
}

int run_with_fp_support(void (*program_main)()) {
  return code_for(fpu::run_with_traps(fpu::kInvalid | fpu::kDivideByZero | fpu::kOverflow, program_main));
}

}  // namespace text_window
