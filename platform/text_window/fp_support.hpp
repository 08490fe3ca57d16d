// The floating-point support of the text window program: invalid operation,
// division by zero and overflow end the run; denormal operand, underflow and
// inexact result pass.
#pragma once

#include "fpu/environment.hpp"
#include "fpu/trap_runner.hpp"

namespace text_window {

// The exceptions that stop the text window program.
inline constexpr unsigned kStoppingExceptions = fpu::kInvalid | fpu::kDivideByZero | fpu::kOverflow;

// Runs program_main() with the stopping exceptions trapping. Returns
// fpu::Trap::none when it returned, or the exception that stopped it, taken
// before any later result was stored. Nothing traps once it has returned.
template <class F>
fpu::Trap run_with_fp_support(F&& program_main) {
  return fpu::run_with_traps(kStoppingExceptions, static_cast<F&&>(program_main));
}

// The name the support gives the exception that stopped a run, as its stop
// box shows it; an empty one for fpu::Trap::none, which stops nothing.
const char* fp_exception_name(fpu::Trap trap);

}  // namespace text_window
