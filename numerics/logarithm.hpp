// The programs' base-10 logarithm, in double arithmetic only. Over
// the arguments H passes it for float entries (u + 0.6, and the logarithm
// of that) logarithm_oracle finds errors up to 0.65 units in the last place
// of the exact value and about 0.17% of results not correctly rounded; over
// positive doubles of every kind, up to 0.59 ulp and 0.04%. It fails beyond
// one ulp. The exhaustive model oracle finds that no float entry's displayed
// H100 differs from one computed with a correctly rounded logarithm.
#pragma once

namespace numerics {

// log10(x) for a positive, finite x; a NaN is returned as it is. The caller
// has tested the argument: zero, negatives and infinities never come here.
// Raises no exception beyond inexact result.
double log10(double x);

}  // namespace numerics
