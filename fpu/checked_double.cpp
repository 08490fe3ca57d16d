#include "fpu/checked_double.hpp"

namespace fpu {
namespace {

// x86's default NaN, what an invalid operation without NaN operands gives.
constexpr std::uint64_t kDefaultNaN = 0xfff8'0000'0000'0000u;
constexpr std::uint32_t kFloatQuietNaN = kFloatExponentBits | kFloatQuietBit;
// The fraction bits a double has beyond a float's.
constexpr int kFractionBitsDropped = kDoubleFractionWidth - kFloatFractionWidth;

// The first NaN operand, quieted.
double propagated_nan(double a, double b) {
  if (is_signaling_nan(a) || is_signaling_nan(b)) raise(kInvalid);
  return fpu::bit_cast<double>(bits_of(is_nan(a) ? a : b) | kDoubleQuietBit);
}

// `infinite_from_finite` is what an infinite result of finite operands raises.
double settled(double a, double b, double processor_result, Exception infinite_from_finite) {
  if (is_nan(a) || is_nan(b)) return propagated_nan(a, b);
  if (is_nan(processor_result)) {
    raise(kInvalid);
    return fpu::bit_cast<double>(kDefaultNaN);
  }
  if (!is_infinity(a) && !is_infinity(b)) raise(infinite_from_finite);
  return processor_result;
}

}  // namespace

double non_finite_result(double a, double b, double processor_result) {
  return settled(a, b, processor_result, kOverflow);
}

// Only a zero divisor makes a finite dividend's quotient infinite without
// overflow; a zero dividend's quotient is a NaN.
double non_finite_quotient(double a, double b, double processor_result) {
  return settled(a, b, processor_result, is_zero(b) ? kDivideByZero : kOverflow);
}

float non_finite_narrowing(double x) {
  const std::uint64_t bits = bits_of(x);
  const std::uint32_t sign = static_cast<std::uint32_t>(bits >> 32) & kFloatSignBit;
  if (is_nan(x)) {
    if (is_signaling_nan(x)) raise(kInvalid);
    const auto payload = static_cast<std::uint32_t>((bits & kDoubleFractionBits) >> kFractionBitsDropped);
    return fpu::bit_cast<float>(sign | kFloatQuietNaN | payload);
  }
  if (!is_infinity(x)) raise(kOverflow);
  return fpu::bit_cast<float>(sign | kFloatExponentBits);
}

}  // namespace fpu
