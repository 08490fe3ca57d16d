// The model's formulas, written once over the arithmetic they are evaluated
// in. The model (model.cpp) evaluates them in the checked doubles of the
// floating-point environment, whose operations stop a run where the
// processor's unmasked exceptions would trap; a test evaluates them in the
// processor's own operations, with its flags read after each one, to show
// that both stop at the same operation.
//
// Real is a value type made from a double, with value(), +, -, *, / and
// fabs; a PositiveLogarithm maps a Real that passed the logarithm's argument
// tests (positive and finite, or a NaN) to its base-10 logarithm.
#pragma once

#include <cmath>
#include <cstdio>
#include <limits>

#include "fpu/ieee754.hpp"
#include "model/model.hpp"

namespace model::formulas {

// Constants in the precision they are stored in; the single-precision ones
// are integers, so widening them to double is exact.
inline constexpr float k870 = 870.0f;
inline constexpr float k154 = 154.0f;
inline constexpr float k60 = 60.0f;
inline constexpr float k180 = 180.0f;

inline double report_log10_fault(const char* kind, double substitute) {
  char text[40];
  std::snprintf(text, sizeof text, "%s: %s error\n", "log10", kind);
  deliver_fault_report(text);
  return substitute;
}

// The model's logarithm: the argument tests, then a logarithm of positive
// finite arguments (a NaN passes through it).
template <class Real, class PositiveLogarithm>
Real tested_log10(Real x, PositiveLogarithm positive_log10) {
  // The tests look at the bits only: an ordered comparison of a NaN may
  // itself raise invalid operation, which must happen only where intended.
  const double v = x.value();
  if (fpu::is_zero(v)) return report_log10_fault("SING", -std::numeric_limits<double>::max());
  if (fpu::has_sign_bit(v)) return report_log10_fault("DOMAIN", -std::numeric_limits<double>::quiet_NaN());
  if (fpu::is_positive_infinity(v)) return report_log10_fault("OVERFLOW", std::numeric_limits<double>::max());
  // The argument test compares with zero, which signals invalid operation on
  // a NaN. Compilers emit a quiet comparison, so an operation that signals it
  // is made here instead, a 0/0 in the same arithmetic; its result is dropped.
  if (fpu::is_nan(v)) static_cast<void>(Real(0.0) / Real(0.0));
  return positive_log10(x);
}

template <class Real, class PositiveLogarithm>
Real H(Real u, PositiveLogarithm positive_log10) {
  const Real a = u + 0.6;
  const Real b = tested_log10(a, positive_log10);
  const Real c = tested_log10(b, positive_log10);
  return c * k870 + k154;
}

template <class Real>
Real S(Real x) {
  const Real t1 = 3.5621 - (0.01129 * x);
  const Real t2 = (1.85742e-05 * x) * x;
  const Real t3 = t1 - t2;
  const Real t4 = ((6.84318e-08 * x) * x) * x;
  return t3 + t4;
}

template <class Real>
Real MW(Real s, Real h) {
  Real t = h + k60;
  t = t * s;
  return t + k180;
}

// eH is H's error to first order, |dH/du| · v for a viscosity u measured
// with error v. With L = log10(u + 0.6), H = 870 · log10(L) + 154 gives
//   dH/du = 870 / (ln 10 · L) · 1 / (ln 10 · (u + 0.6))
//         = (870 / (ln 10)²) / (L · (u + 0.6)),
// and 870 / (ln 10)² = 870 / 5.3018981... = 164.09218..., written 164.092.
//
// The sum u + 0.6 is formed twice on purpose, as the formula has it: once as
// the logarithm's argument, rounded to double because it is passed by value,
// and once as a factor of the divisor, which on a unit that works at a wider
// precision than double keeps that precision. With every step rounded to
// double the two are equal, but the oracle's wider working precision tells
// them apart; one sum used twice would be right here and wrong there. The
// compiler merges the two sums, so the second costs nothing.
template <class Real, class PositiveLogarithm>
Real eH(Real u, Real v, PositiveLogarithm positive_log10) {
  const Real a = u + 0.6;
  const Real L = tested_log10(a, positive_log10);
  const Real b = u + 0.6;
  const Real d = L * b;
  const Real n = 164.092 * v;
  const Real q = n / d;
  return fabs(q);
}

// eS is S's error to first order, |dS/dx| · v for x known with error v.
// S = 3.5621 - 0.01129 x - 1.85742e-05 x² + 6.84318e-08 x³ gives
//   dS/dx = -0.01129 - (2 · 1.85742e-05) x + (3 · 6.84318e-08) x²
//         = -0.01129 - 3.71484e-05 x + 2.052954e-07 x².
template <class Real>
Real eS(Real x, Real v) {
  const Real t1 = -0.01129 - (3.71484e-05 * x);
  const Real t2 = (2.052954e-07 * x) * x;
  const Real t3 = (t1 + t2) * v;
  using std::fabs;
  return fabs(t3);
}

// eMW is MW's error to first order, |dMW/ds| · es + |dMW/dh| · eh, the two
// errors added at their worst: MW = (h + 60) · s + 180 has dMW/ds = h + 60
// and dMW/dh = s.
template <class Real>
Real eMW(Real h, Real es, Real s, Real eh) {
  const Real p = (h + k60) * es;
  const Real r = s * eh;
  using std::fabs;
  return fabs(p) + fabs(r);
}

// The chains of model.hpp, step by step in the same order, in two pieces:
// the head, the values that take logarithms, and the rest, which takes only
// sums, differences, products and absolute values of them. In those
// operations a value that is not finite makes every value computed from it
// not finite, and every step of the rest reaches one of its results: where
// the results of the rest are finite, so was every step, and none raised
// anything (model.cpp makes use of it).

template <class Real>
struct EstimateHead {
  Real h1, h2;
};

template <class Real>
struct EstimateRest {
  Real f, ss, m;
};

template <class Real, class PositiveLogarithm>
EstimateHead<Real> estimate_head(Real v11, Real v22, PositiveLogarithm positive_log10) {
  const Real h1 = H(v11, positive_log10);
  const Real h2 = H(v22, positive_log10);
  return {h1, h2};
}

template <class Real>
EstimateRest<Real> estimate_rest(Real h1, Real h2) {
  const Real f = h1 - h2;
  const Real ss = S(f);
  const Real m = MW(ss, h1);
  return {f, ss, m};
}

template <class Real>
EstimateChain estimate_chain(const EstimateHead<Real>& head, const EstimateRest<Real>& rest) {
  return {head.h1.value(), head.h2.value(), rest.f.value(), rest.ss.value(), rest.m.value()};
}

template <class Real, class PositiveLogarithm>
EstimateChain estimate_chain(Real v11, Real v22, PositiveLogarithm positive_log10) {
  const EstimateHead<Real> head = estimate_head(v11, v22, positive_log10);
  return estimate_chain(head, estimate_rest(head.h1, head.h2));
}

template <class Real>
struct ErrorHead {
  Real h1, eh1, h2, eh2;
};

template <class Real>
struct ErrorRest {
  Real f, ef, ss, ess, m, em;
};

template <class Real, class PositiveLogarithm>
ErrorHead<Real> error_head(Real v11, Real ev11, Real v22, Real ev22, PositiveLogarithm positive_log10) {
  const Real h1 = H(v11, positive_log10);
  const Real eh1 = eH(v11, ev11, positive_log10);
  const Real h2 = H(v22, positive_log10);
  const Real eh2 = eH(v22, ev22, positive_log10);
  return {h1, eh1, h2, eh2};
}

template <class Real>
ErrorRest<Real> error_rest(Real h1, Real eh1, Real h2, Real eh2) {
  const Real f = h1 - h2;
  const Real ef = eh1 + eh2;
  const Real ss = S(f);
  const Real ess = eS(f, ef);
  const Real m = MW(ss, h1);
  const Real em = eMW(h1, ess, ss, eh1);
  return {f, ef, ss, ess, m, em};
}

template <class Real>
ErrorChain error_chain(const ErrorHead<Real>& head, const ErrorRest<Real>& rest) {
  return {head.h1.value(), head.eh1.value(), head.h2.value(),  head.eh2.value(), rest.f.value(),
          rest.ef.value(), rest.ss.value(),  rest.ess.value(), rest.m.value(),   rest.em.value()};
}

template <class Real, class PositiveLogarithm>
ErrorChain error_chain(Real v11, Real ev11, Real v22, Real ev22, PositiveLogarithm positive_log10) {
  const ErrorHead<Real> head = error_head(v11, ev11, v22, ev22, positive_log10);
  return error_chain(head, error_rest(head.h1, head.eh1, head.h2, head.eh2));
}

}  // namespace model::formulas
