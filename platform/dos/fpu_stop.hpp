// The floating-point settings of the DOS program: rounding to nearest;
// invalid operation, division by zero and overflow unmasked and ending the
// run; underflow, inexact result and denormal operand masked.
#pragma once

namespace dos {

// Clears the exception flags, unmasks the three exceptions and routes their
// traps to the stop: what standard output still holds is written out (if it
// can be: a failure there is ignored), then "Floating point error: <name>."
// and "Abnormal program termination" go to standard error as two lines, the
// terminal is restored, and the status is 3.
void install_fpu_stop();

// The stop's name for a SIGFPE code; the lowest-indexed exception wins.
const char* fpu_exception_name(int signal_code);

}  // namespace dos
