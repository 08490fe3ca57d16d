// The console program's floating-point stop: the stopping exceptions
// (program_end.hpp) end the run, with the stop's lines on standard error.
#pragma once

#include "fpu/environment.hpp"
#include "platform/text/program_end.hpp"

namespace console {

// The stop, once a trap has ended the run: what standard output still holds
// is written out (if it can be: a failure there is ignored), then
// "Floating point error: <name>." and "Abnormal program termination" go to
// standard error as two lines, the terminal is restored, and the program
// ends with text::kStopStatus and no exit routines.
[[noreturn]] void stop(fpu::Trap trap);

// Runs body with the stopping exceptions trapping; a trap ends the program
// by the stop.
template <class F>
void run_with_fpu_stop(F&& body) {
  const fpu::Trap trap = text::run_until_fpu_stop(static_cast<F&&>(body));
  if (trap != fpu::Trap::none) stop(trap);
}

}  // namespace console
