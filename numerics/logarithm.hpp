// The base-10 logarithm of the programs' floating-point support: within
// 0.64 units in the last place of the exact value, and correctly rounded for
// all but about one argument in three thousand.
#pragma once

namespace numerics {

// log10(x) for a positive, finite x; a NaN is returned as it is. The caller
// has tested the argument: zero, negatives and infinities never come here.
// Raises no exception beyond inexact result.
double log10(double x);

}  // namespace numerics
