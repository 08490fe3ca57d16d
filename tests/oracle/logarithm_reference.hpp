// The correctly rounded base-10 logarithm of a double, from MPFR, and a
// faster way to the same result for most arguments: the x87's extended
// log10l, trusted only where its result lies far from every midpoint
// between doubles, and checked against MPFR on a sample of those.
#pragma once

#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <optional>

namespace oracle {

// log10(x) rounded to nearest double, by MPFR.
class CorrectlyRounded {
 public:
  CorrectlyRounded() { mpfr_init2(exact_, 256); }
  ~CorrectlyRounded() { mpfr_clear(exact_); }
  CorrectlyRounded(const CorrectlyRounded&) = delete;
  CorrectlyRounded& operator=(const CorrectlyRounded&) = delete;

  double operator()(double x);
  // |y - log10(x)| in units in the last place of y, for the x last given.
  double error_in_ulps(double y) const;
  // |y - log10(x)| over ulp(round(log10 x)), for a value y wider than double.
  double error_in_ulps(long double y) const;

 private:
  mpfr_t exact_;
  double rounded_ = 0;
};

// log10l where it settles the rounding: its result more than 2^-7 units in
// the last place of a double away from the midpoints around it, while its
// own error, checked on the sample, stays below 2^-9 of one. Nothing where
// long double has no more bits than double, or near a midpoint.
struct FilterDecision {
  double rounded;    // the correctly rounded logarithm, as the filter has it
  long double wide;  // log10l's result, for checking its error on the sample
};

class ExtendedFilter {
 public:
  static bool available();
  std::optional<FilterDecision> decided(double x) const;
};

// One argument in about 1024, by a hash of its bits: the filter's sample.
inline bool sampled(double x) { return (std::bit_cast<std::uint64_t>(x) * 0x9E37'79B9'7F4A'7C15u) >> 54 == 0; }

// The filter's largest allowed error, in units in the last place of double.
inline constexpr double kFilterErrorLimit = 0x1p-9;

}  // namespace oracle
