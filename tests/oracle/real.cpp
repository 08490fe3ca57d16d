/*
 * Wraps an MPFR number. The other constructors delegate to the default one, so the value is
 * initialised before it is set, and the destructor clears it.
 */
#include "real.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace oracle {
namespace {

constexpr mpfr_prec_t kMaxPrecision = 64;

}  // namespace

Real::Real() {
  mpfr_init2(value_, kMaxPrecision);
  mpfr_set_zero(value_, 1);
}

Real::Real(double x) : Real() {
  if (std::isnan(x)) {
    mpfr_set_nan(value_);
    negative_nan_ = (std::bit_cast<std::uint64_t>(x) >> 63) != 0;
    return;
  }
  mpfr_set_d(value_, x, MPFR_RNDN);
}

Real::Real(const Real& other) : Real() { *this = other; }

Real& Real::operator=(const Real& other) {
  // mpfr_set_prec turns the value into NaN, so assigning an object to itself must stop here.
  if (this == &other) return *this;
  // Taking over the source's precision first makes the copy exact: a 53-bit value stays a 53-bit
  // value.
  mpfr_set_prec(value_, mpfr_get_prec(other.value_));
  mpfr_set(value_, other.value_, MPFR_RNDN);
  negative_nan_ = other.negative_nan_;
  return *this;
}

Real::~Real() { mpfr_clear(value_); }

Real Real::nan(bool negative) {
  Real r;
  mpfr_set_nan(r.value_);
  r.negative_nan_ = negative;
  return r;
}

double Real::to_double() const {
  if (is_nan()) return std::bit_cast<double>(negative_nan_ ? 0xfff8'0000'0000'0000u : 0x7ff8'0000'0000'0000u);
  return mpfr_get_d(value_, MPFR_RNDN);
}

float Real::to_float() const {
  if (is_nan()) return std::bit_cast<float>(negative_nan_ ? 0xffc0'0000u : 0x7fc0'0000u);
  return mpfr_get_flt(value_, MPFR_RNDN);
}

}  // namespace oracle
