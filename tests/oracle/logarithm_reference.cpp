/*
 * CorrectlyRounded keeps the 256-bit logarithm and its rounded double from the latest call, and
 * error_in_ulps measures against both, so a call must come first. ExtendedFilter holds no state
 * and answers only away from rounding boundaries.
 */
#include "logarithm_reference.hpp"

#include <cfloat>
#include <cmath>

namespace oracle {
namespace {

// At a power of two this is the wider gap, away from zero: 2^-52 for 1.0, not 2^-53.
double ulp_of(double y) {
  const double a = std::fabs(y);
  return std::nextafter(a, INFINITY) - a;
}

// Four times kFilterErrorLimit, so an error within that limit cannot carry the true logarithm
// across a midpoint.
constexpr long double kFilterMargin = 0x1p-7L;

}  // namespace

double CorrectlyRounded::operator()(double x) {
  mpfr_set_d(exact_, x, MPFR_RNDN);
  mpfr_log10(exact_, exact_, MPFR_RNDN);
  rounded_ = mpfr_get_d(exact_, MPFR_RNDN);
  return rounded_;
}

double CorrectlyRounded::error_in_ulps(double y) const { return error_in_ulps(static_cast<long double>(y)); }

double CorrectlyRounded::error_in_ulps(long double y) const {
  mpfr_t difference;
  mpfr_init2(difference, 256);
  mpfr_set_ld(difference, y, MPFR_RNDN);  // exact: 256 bits hold any long double
  mpfr_sub(difference, difference, exact_, MPFR_RNDN);
  const double error = std::fabs(mpfr_get_d(difference, MPFR_RNDN)) / ulp_of(rounded_);
  mpfr_clear(difference);
  return error;
}

bool ExtendedFilter::available() { return LDBL_MANT_DIG >= 64; }

std::optional<FilterDecision> ExtendedFilter::decided(double x) const {
  if (!available()) return std::nullopt;
  const long double wide = log10l(x);
  const double y = static_cast<double>(wide);
  // The midpoints around y are exact in long double (54 bits of 64).
  const long double below = (static_cast<long double>(y) + std::nextafter(y, -INFINITY)) / 2;
  const long double above = (static_cast<long double>(y) + std::nextafter(y, INFINITY)) / 2;
  const long double margin = kFilterMargin * ulp_of(y);
  // An infinite or NaN logarithm makes these comparisons false, so it is left undecided.
  if (wide - below > margin && above - wide > margin) return FilterDecision{y, wide};
  return std::nullopt;
}

}  // namespace oracle
