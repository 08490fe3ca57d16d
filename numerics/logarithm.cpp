#include "numerics/logarithm.hpp"

#include <cmath>
#include <cstdint>

#include "fpu/ieee754.hpp"
#include "numerics/expansions.hpp"
#include "numerics/logarithm_paths.hpp"
#include "numerics/logarithm_table.hpp"

// log10(x) = k·log10(2) - log10(r) + ln(1 + t) / ln(10), where x = 2^k·m,
// r is the table's factor for m and t = m·r - 1 (exact as two doubles),
// |t| < 2^-9.92 (the largest over the table's intervals). The fast path sums
// that in double-double to within 2^-70.3 of the result and returns the
// rounded sum when every value within 2^-69.5 of it rounds to the same double,
// Ziv's test; otherwise the accurate path sums it in triple-double to within
// 2^-137. No binary64 argument's log10 lies nearer than about 2^-118 of
// itself to a midpoint between two doubles (the published worst cases; the
// exact results, at powers of ten, are doubles, not midpoints), so the
// accurate path's result always rounds the way the exact value does.
namespace numerics {
namespace {

using expansions::Pair;
using expansions::Triple;
namespace table = logarithm_table;

// The fast path is written as several functions for reading; each is
// forced inline, as the compiler would otherwise call them, which costs
// about a quarter of the logarithm's time. The accurate path, taken by about
// one argument in 50,000, is left as it comes.
constexpr int kMantissaWidth = fpu::kDoubleFractionWidth;
constexpr std::uint64_t kBias = fpu::kDoubleExponentBias;  // as a mantissa-field offset
constexpr int kIndexBits = 9;  // the top 9 bits of the mantissa choose r
constexpr int kIndexShift = kMantissaWidth - kIndexBits;
constexpr std::uint64_t kHalfIndexStep = std::uint64_t{1} << (kIndexShift - 1);  // 2^-10 in mantissa units
// The low bits of a double's mantissa that Dekker's split puts in the lower half.
constexpr std::uint64_t kLowerHalfBits = (std::uint64_t{1} << 27) - 1;

// x = 2^k·m with m within 2^-10 of 1 + i/512: the mantissa rounded to nine
// bits chooses the entry, and a carry out of it (m near 2) moves m to just
// below 1 with the next k, where entry 0 (r = 1) leaves the series alone to
// give the tiny logarithms near 1 to full relative precision.
struct Reduced {
  int k;
  const table::Entry* entry;
  Pair t;  // m·r - 1, exactly
};

[[gnu::always_inline]] inline Reduced reduce(double x) {
  int k = 0;
  std::uint64_t bits = fpu::bits_of(x);
  if ((bits & fpu::kDoubleExponentBits) == 0) {  // subnormal: scaled into the normal range, exactly
    bits = fpu::bits_of(x * 0x1p54);
    k = -54;
  }
  const std::uint64_t rounded = bits + kHalfIndexStep;
  const std::uint64_t exponent = rounded >> kMantissaWidth;
  k += static_cast<int>(exponent) - fpu::kDoubleExponentBias;
  const table::Entry& entry = table::kEntries[(rounded >> kIndexShift) & ((1u << kIndexBits) - 1)];
  const std::uint64_t m_bits = bits - ((exponent - kBias) << kMantissaWidth);
  const double m = fpu::bit_cast<double>(m_bits);
  const double m_upper = fpu::bit_cast<double>(m_bits & ~kLowerHalfBits);  // 26 bits
  // m·r lies within 2^-9 of 1, so its upper part minus 1 is exact (Sterbenz)
  // and at least as large as the lower part unless zero.
  const Pair product = expansions::two_product_short(m, {m_upper, m - m_upper}, entry.r);
  return {k, &entry, expansions::fast_two_sum(product.hi - 1.0, product.lo)};
}

// ---------------------------------------------------------------- fast path

// ln(1 + t) = t - t²/2 + t³·(1/3 - t/4 + t²/5 - t³/6 + t⁴/7) + (terms from
// t^8 on, below 2^-72.4 of |t|), as hi + lo with lo not separated from hi.
// t² is exact in two parts but for 2^-75 of itself (the square of t.hi's
// upper half, then the rest rounded). The cubic term, at most 2^-21.4 of
// |t|, has a relative error below 7.6·2^-53 (t³ rounded twice and taken
// from t.hi, the coefficients and Horner's last step), so at most 2^-71.5
// of |t|; summing the low parts adds 2^-74.4. In all, within 2^-70.7 of
// ln(1 + t), as |ln(1 + t)| >= |t|·(1 - 2^-10.9).
[[gnu::always_inline]] inline Pair log1p_fast(Pair t) {
  const double x = t.hi;
  const Pair halves = expansions::split(x);
  const double square_hi = halves.hi * halves.hi;
  const double square_lo = halves.lo * (halves.hi + x) + (x + x) * t.lo;
  const double cubic_factor = 1.0 / 3 + x * (-1.0 / 4 + x * (1.0 / 5 + x * (-1.0 / 6 + x * (1.0 / 7))));
  const double cubic = ((x * x) * x) * cubic_factor;
  const Pair lead = expansions::fast_two_sum(x, -0.5 * square_hi);
  return {lead.hi, ((lead.lo + t.lo) - 0.5 * square_lo) + cubic};
}

// 1/ln(10) as a 26-bit upper part, whose products by the halves of a double
// are exact, and the rest rounded to 2^-80 of the whole.
constexpr Pair kInverseLn10Halves = expansions::split(table::kInverseLn10[0]);
constexpr double kInverseLn10Rest = kInverseLn10Halves.lo + table::kInverseLn10[1];
// log10(2)'s lower parts in one, to 2^-97 of the whole.
constexpr double kLog10Of2Rest = table::kLog10Of2[1] + table::kLog10Of2[2];

// ln(1 + t)/ln(10) with the upper halves' product exact and every other
// product rounded: within 2^-73 more of itself, so 2^-70.4 in all. That term
// is at most 1.003 times the result (the largest over the table's
// intervals; at most the result where k·log10(2) - log10(r) is not zero),
// and the constants' parts left out and the low parts' roundings add below
// 2^-84 of the result (2^-97 at most, where k = -1 just below 1 leaves a
// result of 2^-12.2): |sum - log10(x)| < 2^-70.3·|sum|.
[[gnu::always_inline]] inline Pair log10_double_double(const Reduced& r) {
  const Pair ln = log1p_fast(r.t);
  const Pair ln_halves = expansions::split(ln.hi);
  const double scaled_hi = ln_halves.hi * kInverseLn10Halves.hi;
  const double scaled_lo =
      (ln_halves.lo * kInverseLn10Halves.hi + ln.hi * kInverseLn10Rest) + ln.lo * table::kInverseLn10[0];
  const double k = r.k;
  // k·log10(2)'s upper part is exact and, unless k = 0, above log10(1/r).
  const Pair first = expansions::fast_two_sum(k * table::kLog10Of2[0], r.entry->minus_log10_r[0]);
  const Pair second = expansions::two_sum(first.hi, scaled_hi);
  const double lo = (((first.lo + second.lo) + k * kLog10Of2Rest) + r.entry->minus_log10_r[1]) + scaled_lo;
  return expansions::fast_two_sum(second.hi, lo);
}

// Every value within 2^-69.5 of the sum rounds to the double the test finds on
// both sides of it (the bound taken a little wider, for the test's own two
// roundings); NaN when that is not so.
constexpr double kFastPathBound = 0x1.6a0ap-70;  // 2^-69.5, and 2^-16 of it more

[[gnu::always_inline]] inline double rounded_if_decided(const Pair& sum) {
  const double bound = kFastPathBound * std::fabs(sum.hi);
  const double above = sum.hi + (sum.lo + bound);
  return above == sum.hi + (sum.lo - bound) ? above : NAN;
}

// ------------------------------------------------------------ accurate path

// ln(1 + t) by Horner's rule on the series to t^15: the terms left out are
// below 2^-139 of |t|; each of the 15 products and 14 sums (1/n - t·p, which
// never cancels: |t·p| < 2^-9.9/n) errs by at most 2^-152 of its result.
Triple log1p_accurate(Pair t) {
  const Triple x{t.hi, t.lo, 0.0};
  constexpr int kTerms = 15;
  Triple p{table::kInverseOf[kTerms][0], table::kInverseOf[kTerms][1], table::kInverseOf[kTerms][2]};
  for (int n = kTerms - 1; n >= 1; --n) {
    const Triple tp = expansions::multiply(x, p);
    p = expansions::add({table::kInverseOf[n][0], table::kInverseOf[n][1], table::kInverseOf[n][2]},
                        {-tp.hi, -tp.mid, -tp.lo});
  }
  return expansions::multiply(x, p);
}

// k·log10(2): the products by the 42-bit parts exact, the third one exact in
// two parts, the fourth, below 2^-139·|k|, rounded.
Triple k_log10_of_2(int k) {
  const double kd = k;
  const Pair third = expansions::two_product(kd, table::kLog10Of2[2]);
  return expansions::add(expansions::renormalize(kd * table::kLog10Of2[0], kd * table::kLog10Of2[1], third.hi),
                         {third.lo + kd * table::kLog10Of2[3], 0.0, 0.0});
}

// The sum is within 2^-137 of the result: the series' 2^-139 and the steps'
// 2^-147, times at most 1.003 as in the fast path, and the sum of k·log10(2)
// and -log10(r), which may cancel to 2^-10.5 of their size (k = -1 just
// below 1, where the result is down to 2^-12.2), at most 2^-144.
Triple log10_triple_double(const Reduced& r) {
  const Triple scaled = expansions::multiply(log1p_accurate(r.t),
                                             {table::kInverseLn10[0], table::kInverseLn10[1], table::kInverseLn10[2]});
  const double* t = r.entry->minus_log10_r;
  return expansions::add(expansions::add(k_log10_of_2(r.k), {t[0], t[1], t[2]}), scaled);
}

// The double next to a nonzero finite y, above it or below: a step of the
// bit pattern, which for doubles of one sign is in their order (and needs
// nothing from the mathematics library).
double neighbour(double y, bool above) {
  const std::uint64_t bits = fpu::bits_of(y);
  return fpu::bit_cast<double>((y > 0) == above ? bits + 1 : bits - 1);
}

// hi + mid + lo rounded to nearest: y is the sum of the upper parts rounded,
// which is the answer unless what is left over is exactly half the gap to
// the next double and the lowest part carries on the same way.
double round_to_double(const Triple& v) {
  const Pair upper = expansions::two_sum(v.hi, v.mid);
  const Pair rest = expansions::two_sum(upper.lo, v.lo);
  const Pair rounded = expansions::two_sum(upper.hi, rest.hi);
  const double y = rounded.hi;
  const double left_over = rounded.lo;
  if (left_over == 0 || rest.lo == 0 || (left_over > 0) != (rest.lo > 0)) return y;
  const double next = neighbour(y, left_over > 0);
  return 2 * left_over == next - y ? next : y;
}

}  // namespace

namespace logarithm_paths {

double fast_or_nan(double x) { return rounded_if_decided(log10_double_double(reduce(x))); }

double accurate(double x) { return round_to_double(log10_triple_double(reduce(x))); }

}  // namespace logarithm_paths

double log10(double x) {
  if (!fpu::is_finite(x)) return x;
  const Reduced reduced = reduce(x);
  const double fast = rounded_if_decided(log10_double_double(reduced));
  if (!fpu::is_nan(fast)) return fast;
  return round_to_double(log10_triple_double(reduced));
}

}  // namespace numerics
