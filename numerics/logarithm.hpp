// The programs' base-10 logarithm, correctly rounded to nearest for every
// positive finite double, in double arithmetic only (logarithm.cpp gives the
// error bounds of its two paths and where they come from). On every argument
// H passes it for a float entry, u + 0.6 and the logarithm of that, and on
// the fault substitute's, `logarithm_oracle --exhaustive` finds it equal to
// MPFR's correctly rounded value; draws of every other kind of argument
// find the same. So with every other step of the chains an IEEE 754 basic
// operation, every double the model computes is the one of the same chain
// with every step correctly rounded, on every processor.
#pragma once

namespace numerics {

// log10(x) for a positive, finite x; a NaN or +infinity is returned as it is.
// The caller has tested the argument: zero and negatives never come here.
// Raises no exception beyond inexact result.
double log10(double x);

}  // namespace numerics
