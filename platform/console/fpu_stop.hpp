// The floating-point settings of the console program: invalid operation,
// division by zero and overflow end the run; underflow, inexact result and
// denormal operand pass.
#pragma once

#include "fpu/environment.hpp"
#include "fpu/trap_runner.hpp"

namespace console {

// The exceptions that stop the console program.
inline constexpr unsigned kStoppingExceptions = fpu::kInvalid | fpu::kDivideByZero | fpu::kOverflow;

// The stop, once a trap has ended the run: what standard output still holds
// is written out (if it can be: a failure there is ignored), then
// "Floating point error: <name>." and "Abnormal program termination" go to
// standard error as two lines, the terminal is restored, and the program
// ends with status 3 and no exit routines.
[[noreturn]] void stop(fpu::Trap trap);

// Runs body with the stopping exceptions trapping; a trap ends the program
// by the stop.
template <class F>
void run_with_fpu_stop(F&& body) {
  const fpu::Trap trap = fpu::run_with_traps(kStoppingExceptions, static_cast<F&&>(body));
  if (trap != fpu::Trap::none) stop(trap);
}

}  // namespace console
