// The floating-point support of the text window program: invalid operation,
// division by zero and overflow are unmasked and end the run; denormal
// operand, underflow and inexact result are masked and pass.
#pragma once

namespace text_window {

// Runs the program's main with the exceptions unmasked. Returns 0 when it
// returned, or the code of the exception that stopped it (0x81 invalid,
// 0x83 division by zero, 0x84 overflow), taken before any later result was
// stored. Masks everything again before it returns.
int run_with_fp_support(void (*program_main)());

// The name the support gives an exception code.
const char* fp_exception_name(int code);

}  // namespace text_window
