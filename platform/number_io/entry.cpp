#include "platform/number_io/entry.hpp"

#include <cfenv>
#include <cstdio>
#include <cstdlib>

namespace number_io {
namespace {

// Past this the value is an infinity or zero whatever the digits are; the
// bound keeps the sums below from overflowing.
constexpr long kExponentLimit = 1'000'000;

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
  if (count_ == kMaxDigits) ++scale_;    // dropped, but still a power of ten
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
  long power = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
  if (power > kExponentLimit) power = kExponentLimit;
  if (power < -kExponentLimit) power = -kExponentLimit;

  // "-" digits [sticky digit] "e" power
  char text[1 + kMaxDigits + 1 + 2 + 24];
  std::size_t n = 0;
  if (negative_) text[n++] = '-';
  for (std::size_t i = 0; i < count_; ++i) text[n++] = digits_[i];
  if (dropped_nonzero_) {
    text[n++] = '1';
    --power;
  }
  std::snprintf(text + n, sizeof text - n, "e%ld", power);

  // The library conversion raises overflow and underflow for values out of
  // range; reading a number is never a floating-point fault, so those flags
  // (and any trap they would take) are kept away from the program.
  std::fenv_t saved;
  std::feholdexcept(&saved);
  const float value = std::strtof(text, nullptr);
  std::fesetenv(&saved);
  return value;
}

}  // namespace number_io
