// The programs' logarithm of 71c0b35, within one ulp but not correctly
// rounded: the baseline of the logarithm benchmark.
#pragma once

namespace previous_logarithm {

double log10(double x);

}  // namespace previous_logarithm
