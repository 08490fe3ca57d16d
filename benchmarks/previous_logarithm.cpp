// numerics::log10 as it was at 71c0b35, before it was correctly rounded:
// kept here, and only here, as the benchmark's baseline for the new one.
#include <cstdint>

#include "fpu/bit_cast.hpp"
#include "previous_logarithm.hpp"

namespace previous_logarithm {
namespace {

// A value held as the unevaluated sum hi + lo, for the steps whose rounding
// errors would otherwise add up to more than half a unit of the result.
struct Pair {
  double hi;
  double lo;
};

// hi + lo = a + b exactly.
Pair two_sum(double a, double b) {
  const double s = a + b;
  const double b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

// a = hi + lo with hi holding the upper 26 bits, so that products of halves
// are exact.
Pair split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// hi + lo = a · b exactly, without a fused multiply-add.
Pair two_product(double a, double b) {
  const double p = a * b;
  const Pair x = split(a);
  const Pair y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// 1 / ln 10 and log10(2) in two parts each; the upper part of log10(2) has
// 42 bits, so that k times it is exact for every binary exponent k.
constexpr double kInvLn10Hi = 0x1.bcb7b1526e50ep-2;
constexpr double kInvLn10Lo = 0x1.95355baaafad3p-57;
constexpr double kLog10Of2Hi = 0x1.34413509f78p-2;
constexpr double kLog10Of2Lo = 0x1.fef311f12b358p-46;

constexpr std::uint64_t kExponentBits = 0x7ff0'0000'0000'0000u;
constexpr std::uint64_t kMantissaBits = 0x000f'ffff'ffff'ffffu;
constexpr std::uint64_t kSqrt2Mantissa = 0x6'a09e'667f'3bcdu;  // of sqrt(2) = 1.6a09e667f3bcd · 2^0

// x = 2^k · m with m in [sqrt(1/2), sqrt(2)).
struct Reduced {
  int k;
  double m;
};

Reduced reduce(double x) {
  int k = 0;
  std::uint64_t bits = fpu::bit_cast<std::uint64_t>(x);
  if ((bits & kExponentBits) == 0) {  // subnormal: scale it into the normal range
    bits = fpu::bit_cast<std::uint64_t>(x * 0x1p54);
    k = -54;
  }
  k += static_cast<int>(bits >> 52) - 1023;
  std::uint64_t m = bits & kMantissaBits;
  if (m > kSqrt2Mantissa) {
    ++k;
    m |= 0x3fe0'0000'0000'0000u;  // exponent of [1/2, 1)
  } else {
    m |= 0x3ff0'0000'0000'0000u;  // exponent of [1, 2)
  }
  return {k, fpu::bit_cast<double>(m)};
}

// ln(1 + f) for f in [sqrt(1/2) - 1, sqrt(2) - 1], as hi + lo. With
// s = f / (2 + f), ln(1 + f) = 2·atanh(s) = f - (f²/2 - s·(f²/2 + R)) where
// R = Σ 2·s^(2n) / (2n + 1): f is exact and the correction small, so only
// f - f²/2 needs to be carried in two parts.
Pair log1p_reduced(double f) {
  const double s = f / (2.0 + f);
  const double z = s * s;
  // R = z·(A(w) + z·B(w)) with w = z², in two chains that run side by side;
  // |s| < 0.1716, so eleven terms leave less than 2^-54 of R out.
  const double w = z * z;
  const double a = 2.0 / 3 + w * (2.0 / 7 + w * (2.0 / 11 + w * (2.0 / 15 + w * (2.0 / 19 + w * (2.0 / 23)))));
  const double b = 2.0 / 5 + w * (2.0 / 9 + w * (2.0 / 13 + w * (2.0 / 17 + w * (2.0 / 21))));
  const double r = z * (a + z * b);
  const Pair f_squared = two_product(f, f);
  const double half_hi = 0.5 * f_squared.hi;
  const double half_lo = 0.5 * f_squared.lo;
  const Pair lead = two_sum(f, -half_hi);
  return {lead.hi, (lead.lo - half_lo) + s * (half_hi + r)};
}

}  // namespace

double log10(double x) {
  if ((fpu::bit_cast<std::uint64_t>(x) & kExponentBits) == kExponentBits) return x;
  const Reduced reduced = reduce(x);
  const Pair ln = log1p_reduced(reduced.m - 1.0);  // m - 1 is exact
  // log10(x) = k·log10(2) + ln(1 + f) / ln(10), summed in two parts.
  const Pair scaled = two_product(ln.hi, kInvLn10Hi);
  const double scaled_lo = scaled.lo + (ln.hi * kInvLn10Lo + ln.lo * kInvLn10Hi);
  const double k = reduced.k;
  const Pair sum = two_sum(k * kLog10Of2Hi, scaled.hi);
  return sum.hi + (sum.lo + (scaled_lo + k * kLog10Of2Lo));
}

}  // namespace previous_logarithm
