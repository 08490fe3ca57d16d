#include "platform/number_io/entry.hpp"

#include <cstdio>
#include <cstdlib>

namespace number_io {
namespace {

// The written exponent is kept exactly up to this bound: leading or trailing
// zeros can cancel at most one power of ten each, and no input holds 10^17
// characters. The sum of the two is then cut to what still matters.
constexpr long long kExponentLimit = 100'000'000'000'000'000;
// Beyond this power of ten the value is an infinity or zero whatever the
// kept digits are.
constexpr long long kPowerLimit = 1'000'000;

}  // namespace

void NumberText::keep_digit(char d) {
  if (count_ < kMaxDigits) {
    digits_[count_++] = d;
  } else if (d != '0') {
    dropped_nonzero_ = true;
  }
}

void NumberText::add_integer_digit(char d) {
  if (count_ == 0 && d == '0') return;  // leading zero
  if (count_ == kMaxDigits) ++scale_;   // dropped, but still a power of ten
  keep_digit(d);
}

void NumberText::add_fraction_digit(char d) {
  if (count_ == kMaxDigits) {
    keep_digit(d);
    return;
  }
  --scale_;
  if (count_ == 0 && d == '0') return;  // leading zero after the point
  keep_digit(d);
}

void NumberText::add_exponent_digit(char d) {
  if (exponent_ < kExponentLimit) exponent_ = exponent_ * 10 + (d - '0');
}

float NumberText::to_float() const {
  if (count_ == 0) return negative_ ? -0.0f : 0.0f;
  long long power = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
  if (power > kPowerLimit) power = kPowerLimit;
  if (power < -kPowerLimit) power = -kPowerLimit;

  // "-" digits [sticky digit] "e" power
  char text[1 + kMaxDigits + 1 + 2 + 24];
  std::size_t n = 0;
  if (negative_) text[n++] = '-';
  for (std::size_t i = 0; i < count_; ++i) text[n++] = digits_[i];
  if (dropped_nonzero_) {
    text[n++] = '1';
    --power;
  }
  std::snprintf(text + n, sizeof text - n, "e%lld", power);

  // The conversion may raise the processor's flags, which nothing reads: the
  // programs' floating-point environment is the software one (fpu/).
  return std::strtof(text, nullptr);
}

}  // namespace number_io
