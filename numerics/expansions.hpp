// Exact transformations of double arithmetic and the double-double and
// triple-double sums built on them, for the logarithm. Every function here
// uses only +, -, × of doubles rounded to nearest, with no fused
// multiply-add (the build turns contraction off), so the results are the
// same bits on every processor.
#pragma once

namespace numerics::expansions {

// A value held as the unevaluated sum hi + lo.
struct Pair {
  double hi;
  double lo;
};

// A value held as the unevaluated sum hi + mid + lo, each part at most about
// 2^-52 of the one before it: about 159 bits.
struct Triple {
  double hi;
  double mid;
  double lo;
};

// hi + lo = a + b exactly, hi = a + b rounded (Knuth's TwoSum: no condition).
constexpr Pair two_sum(double a, double b) {
  const double s = a + b;
  const double b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

// hi + lo = a + b exactly, for |a| >= |b| or a = 0 (Dekker's Fast2Sum).
constexpr Pair fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo exactly, each with at most 26 significant bits (Veltkamp's
// split), so that products of halves are exact. |a| < 2^995: no overflow.
constexpr Pair split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// hi + lo = a · b exactly for halves x of a and y of b (Dekker's product),
// when no part underflows.
constexpr Pair two_product(double a, Pair x, double b, Pair y) {
  const double p = a * b;
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

constexpr Pair two_product(double a, double b) { return two_product(a, split(a), b, split(b)); }

// The same for a b of at most 26 significant bits, its own upper half.
constexpr Pair two_product_short(double a, Pair x, double b) {
  const double p = a * b;
  return {p, (x.hi * b - p) + x.lo * b};
}

// The same value with its parts apart: exact, since every step is a TwoSum.
constexpr Triple renormalize(double a, double b, double c) {
  const Pair bc = two_sum(b, c);
  const Pair top = two_sum(a, bc.hi);
  const Pair rest = two_sum(top.lo, bc.lo);
  return {top.hi, rest.hi, rest.lo};
}

// a + b. The parts are summed exactly down to the sum of the two lowest
// parts and the errors of the middle ones, which is rounded twice: with
// parts apart as renormalize leaves them, the error is at most 2^-155 of
// max(|a|, |b|).
constexpr Triple add(const Triple& a, const Triple& b) {
  const Pair high = two_sum(a.hi, b.hi);
  const Pair middle = two_sum(a.mid, b.mid);
  const Pair carried = two_sum(middle.hi, high.lo);
  return renormalize(high.hi, carried.hi, ((a.lo + b.lo) + middle.lo) + carried.lo);
}

// a · b. The three products above 2^-106 of a·b exact, the three around
// 2^-106 rounded and summed in double, the three below 2^-158 left out:
// the error is at most 2^-152 of |a·b|.
constexpr Triple multiply(const Triple& a, const Triple& b) {
  const Pair p00 = two_product(a.hi, b.hi);
  const Pair p01 = two_product(a.hi, b.mid);
  const Pair p10 = two_product(a.mid, b.hi);
  const double small = (((a.hi * b.lo + a.mid * b.mid) + a.lo * b.hi) + p01.lo) + p10.lo;
  const Pair first = two_sum(p00.lo, p01.hi);
  const Pair second = two_sum(first.hi, p10.hi);
  return renormalize(p00.hi, second.hi, (small + first.lo) + second.lo);
}

}  // namespace numerics::expansions
