// A floating-point value for the reference arithmetic: an MPFR number of at
// most 64 significant bits, with the sign of a NaN kept beside it (MPFR's
// NaN carries no meaningful sign).
#pragma once

#include <mpfr.h>

namespace oracle {

class Real {
 public:
  Real();  // +0
  explicit Real(double x);
  Real(const Real& other);
  Real& operator=(const Real& other);
  ~Real();

  static Real nan(bool negative);

  bool is_nan() const { return mpfr_nan_p(value_) != 0; }
  bool is_inf() const { return mpfr_inf_p(value_) != 0; }
  bool is_zero() const { return mpfr_zero_p(value_) != 0; }
  bool sign_bit() const { return is_nan() ? negative_nan_ : mpfr_signbit(value_) != 0; }

  // The value as a double; exact when the value is one.
  double to_double() const;
  // The value as a float; exact when the value is one.
  float to_float() const;

  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

 private:
  mpfr_t value_;
  bool negative_nan_ = false;
};

}  // namespace oracle
