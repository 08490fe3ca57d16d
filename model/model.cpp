#include "model/model.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "numerics/logarithm.hpp"

namespace model {
namespace {

// Constants in the precision they are stored in; the single-precision ones
// are integers, so widening them to double is exact.
constexpr float k870 = 870.0f;
constexpr float k154 = 154.0f;
constexpr float k60 = 60.0f;
constexpr float k180 = 180.0f;

// The argument tests look at the bits only: an ordered comparison of a NaN
// may itself raise invalid operation, which must happen only where intended.
constexpr std::uint64_t kSignBit = 0x8000'0000'0000'0000u;
constexpr std::uint64_t kInfinityBits = 0x7ff0'0000'0000'0000u;

std::uint64_t magnitude_bits(double x) { return std::bit_cast<std::uint64_t>(x) & ~kSignBit; }
bool is_zero(double x) { return magnitude_bits(x) == 0; }
bool has_sign_bit(double x) { return (std::bit_cast<std::uint64_t>(x) & kSignBit) != 0; }
bool is_positive_infinity(double x) { return std::bit_cast<std::uint64_t>(x) == kInfinityBits; }
bool is_nan(double x) { return magnitude_bits(x) > kInfinityBits; }

// The argument test of the logarithm compares with zero, which signals
// invalid operation on a NaN. Compilers emit a quiet comparison, so the
// operation is performed here instead; the result is discarded.
void signal_invalid_operation() {
  volatile double zero = 0.0;
  volatile double quotient = zero / zero;
  static_cast<void>(quotient);
}

double report_log10_fault(const char* kind, double substitute) {
  char text[40];
  std::snprintf(text, sizeof text, "%s: %s error\n", "log10", kind);
  deliver_fault_report(text);
  return substitute;
}

// The model's logarithm: the argument tests, then a logarithm of positive
// finite arguments (a NaN passes through it).
template <class PositiveLogarithm>
double tested_log10(double x, PositiveLogarithm positive_log10) {
  if (is_zero(x)) return report_log10_fault("SING", -std::numeric_limits<double>::max());
  if (has_sign_bit(x)) return report_log10_fault("DOMAIN", -std::numeric_limits<double>::quiet_NaN());
  if (is_positive_infinity(x)) return report_log10_fault("OVERFLOW", std::numeric_limits<double>::max());
  if (is_nan(x)) signal_invalid_operation();
  return positive_log10(x);
}

template <class PositiveLogarithm>
double h_value(double u, PositiveLogarithm positive_log10) {
  const double a = u + 0.6;
  const double b = tested_log10(a, positive_log10);
  const double c = tested_log10(b, positive_log10);
  return c * k870 + k154;
}

double own_log10(double x) { return numerics::log10(x); }

}  // namespace

double log10(double x) { return tested_log10(x, own_log10); }

double H(double u) { return h_value(u, own_log10); }

double H_with_logarithm(double u, double (*positive_log10)(double)) { return h_value(u, positive_log10); }

double S(double x) {
  const double t1 = 3.5621 - (0.01129 * x);
  const double t2 = (1.85742e-05 * x) * x;
  const double t3 = t1 - t2;
  const double t4 = ((6.84318e-08 * x) * x) * x;
  return t3 + t4;
}

double MW(double s, double h) {
  double t = h + k60;
  t = t * s;
  return t + k180;
}

// The sum u + 0.6 is formed twice on purpose, as the formula has it: once as
// the logarithm's argument, rounded to double because it is passed by value,
// and once as a factor of the divisor, which on a unit that works at a wider
// precision than double keeps that precision. With every step rounded to
// double the two are equal, but the oracle's wider working precision tells
// them apart; one sum used twice would be right here and wrong there. The
// compiler merges the two sums, so the second costs nothing.
double eH(double u, double v) {
  const double a = u + 0.6;
  const double L = log10(a);
  const double b = u + 0.6;
  const double d = L * b;
  const double n = 164.092 * v;
  const double q = n / d;
  return std::fabs(q);
}

double eS(double x, double v) {
  const double t1 = -0.01129 - (3.71484e-05 * x);
  const double t2 = (2.052954e-07 * x) * x;
  const double t3 = (t1 + t2) * v;
  return std::fabs(t3);
}

double eMW(double h, double es, double s, double eh) {
  const double p = (h + k60) * es;
  const double r = s * eh;
  return std::fabs(p) + std::fabs(r);
}

EstimateChain estimate_chain(double v11, double v22) {
  EstimateChain c{};
  c.h1 = H(v11);
  c.h2 = H(v22);
  c.f = c.h1 - c.h2;
  c.ss = S(c.f);
  c.m = MW(c.ss, c.h1);
  return c;
}

ErrorChain error_chain(double v11, double ev11, double v22, double ev22) {
  ErrorChain c{};
  c.h1 = H(v11);
  c.eh1 = eH(v11, ev11);
  c.h2 = H(v22);
  c.eh2 = eH(v22, ev22);
  c.f = c.h1 - c.h2;
  c.ef = c.eh1 + c.eh2;
  c.ss = S(c.f);
  c.ess = eS(c.f, c.ef);
  c.m = MW(c.ss, c.h1);
  c.em = eMW(c.h1, c.ess, c.ss, c.eh1);
  return c;
}

}  // namespace model
