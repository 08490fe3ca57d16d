// The floating-point unit's base-10 logarithm, as the programs' runtimes
// computed it: the coprocessor's y·log2(x) with y = log10(2), at the unit's
// 64-bit significand, rounded once to double.
#pragma once

namespace fpu {

// log10(x) for a positive, finite x (or a quiet NaN, which it returns).
// Raises no exception beyond inexact result and denormal operand.
double log10(double x);

}  // namespace fpu
