// Arithmetic on doubles that raises the exceptions that stop the programs
// into the software environment (environment.hpp), with the results an x86
// unit gives, on every target. Each operation is the processor's own, and a
// finite result is taken as it is: no operation with a finite result raises
// invalid operation, division by zero or overflow. Only a result that is not
// finite is looked at again, with the operands, out of line:
// - a quiet NaN operand is the result, sign included, the first in source
//   order when both are NaNs; nothing is raised (a signaling NaN raises
//   invalid operation and is quieted);
// - inf - inf, 0 * inf, 0 / 0 and inf / inf raise invalid operation, with
//   x86's default NaN, its sign bit set;
// - finite non-zero / zero raises division by zero;
// - any other infinite result of finite operands raises overflow;
// - any other arithmetic with infinities raises nothing.
// Some units give NaN results of their own (RISC-V a positive canonical
// NaN), so every NaN result is made here from the operands' bits.
#pragma once

#include <cstdint>

#include "fpu/bit_cast.hpp"
#include "fpu/environment.hpp"
#include "fpu/ieee754.hpp"

namespace fpu {

// What an operation with a result that is not finite gives, and the
// exception it raises; processor_result is the processor's own result.
[[gnu::cold]] double non_finite_result(double a, double b, double processor_result);
[[gnu::cold]] double non_finite_quotient(double a, double b, double processor_result);
// The same for narrowing x to float.
[[gnu::cold]] float non_finite_narrowing(double x);

class CheckedDouble {
 public:
  // Implicit, so that a formula on checked doubles reads as it does on
  // doubles, constants and all.
  constexpr CheckedDouble(double value) : value_(value) {}  // NOLINT(google-explicit-constructor)

  constexpr double value() const { return value_; }

  friend CheckedDouble operator+(CheckedDouble a, CheckedDouble b) {
    return checked(a.value_ + b.value_, a.value_, b.value_);
  }
  friend CheckedDouble operator-(CheckedDouble a, CheckedDouble b) {
    return checked(a.value_ - b.value_, a.value_, b.value_);
  }
  friend CheckedDouble operator*(CheckedDouble a, CheckedDouble b) {
    return checked(a.value_ * b.value_, a.value_, b.value_);
  }
  friend CheckedDouble operator/(CheckedDouble a, CheckedDouble b) {
    const double quotient = a.value_ / b.value_;
    if (is_finite(quotient)) [[likely]]
      return quotient;
    return non_finite_quotient(a.value_, b.value_, quotient);
  }

  // The sign bit cleared, a NaN's too; nothing is raised.
  friend CheckedDouble fabs(CheckedDouble x) { return fpu::bit_cast<double>(magnitude_bits(x.value_)); }

 private:
  static CheckedDouble checked(double result, double a, double b) {
    if (is_finite(result)) [[likely]]
      return result;
    return non_finite_result(a, b, result);
  }

  double value_;
};

// x rounded to float, raising overflow where a finite x rounds beyond the
// largest float. A NaN or an infinity narrows without an exception, a NaN
// keeping its sign and the upper bits of its payload, as on x86. The one
// way the programs narrow a result.
inline float narrow_to_float(double x) {
  const float narrowed = static_cast<float>(x);
  if (is_finite(narrowed)) [[likely]]
    return narrowed;
  return non_finite_narrowing(x);
}

}  // namespace fpu
