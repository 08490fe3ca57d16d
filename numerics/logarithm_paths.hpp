// The two paths of numerics::log10 one at a time, for the logarithm oracle,
// which checks each against MPFR on its own: the accurate path is taken by
// too few arguments to be tried through log10 alone.
#pragma once

namespace numerics::logarithm_paths {

// The fast path's result where its rounding test decides it; NaN elsewhere.
double fast_or_nan(double x);

// The accurate path's result, for every positive finite x.
double accurate(double x);

}  // namespace numerics::logarithm_paths
