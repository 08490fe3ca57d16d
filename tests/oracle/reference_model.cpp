/*
 * Evaluates the model's formulas and their error estimates through an Arithmetic object, which
 * rounds each step to its working format and gathers exception flags and logarithm reports. The
 * formula functions keep intermediate results in that format and round to double only where
 * to_double() is called, so moving such a call can change the last bits. reference_chain() feeds
 * each result into the next formula. Flags and reports pile up in the object until reset().
 */
#include "reference_model.hpp"

#include <cstdio>
#include <limits>

namespace oracle {
namespace {

// A constant as it is stored: the value of its storage format nearest to
// the decimal written in the formula.
Real stored(const char* decimal, const BinaryFormat& storage) {
  Real r;
  mpfr_set_prec(r.get(), storage.precision);
  // The ternary value tells on which side of the exact decimal the rounded one lies;
  // fit_to_range() gets it along with the number.
  const int ternary = mpfr_set_str(r.get(), decimal, 10, MPFR_RNDN);
  fit_to_range(r.get(), ternary, storage);
  return r;
}

const Real& constant_0_6() {
  static const Real c = stored("0.6", kBinary64);
  return c;
}

// The constants of the model, in their storage formats.
struct Constants {
  Real c870 = stored("870", kBinary32);
  Real c154 = stored("154", kBinary32);
  Real c3_5621 = stored("3.5621", kBinary64);
  Real c0_01129 = stored("0.01129", kBinary64);
  Real c1_85742e_05 = stored("1.85742e-05", kBinary64);
  Real c6_84318e_08 = stored("6.84318e-08", kBinary64);
  Real c60 = stored("60", kBinary32);
  Real c180 = stored("180", kBinary32);
  Real c164_092 = stored("164.092", kBinary64);
  Real c_minus_0_01129 = stored("-0.01129", kBinary64);
  Real c3_71484e_05 = stored("3.71484e-05", kBinary64);
  Real c2_052954e_07 = stored("2.052954e-07", kBinary64);
};

const Constants& constants() {
  static const Constants c;
  return c;
}

}  // namespace

Real Arithmetic::binary(Operation operation, const Real& a, const Real& b) {
  // A quiet NaN operand is the result, sign included; nothing is raised.
  if (a.is_nan()) return a;
  if (b.is_nan()) return b;
  Real r;
  // MPFR rounds to the precision of the destination, so this must come before the operation.
  mpfr_set_prec(r.get(), working_.precision);
  const int ternary = operation(r.get(), a.get(), b.get(), MPFR_RNDN);
  if (r.is_nan()) {
    // inf - inf, 0 * inf, inf / inf, 0 / 0: x86's default NaN, which SSE
    // arithmetic makes as the x87 did, has its sign bit set.
    flags_.invalid = true;
    return Real::nan(true);
  }
  if (fit_to_range(r.get(), ternary, working_)) flags_.overflow = true;
  return r;
}

Real Arithmetic::add(const Real& a, const Real& b) { return binary(mpfr_add, a, b); }
Real Arithmetic::sub(const Real& a, const Real& b) { return binary(mpfr_sub, a, b); }
Real Arithmetic::mul(const Real& a, const Real& b) { return binary(mpfr_mul, a, b); }

Real Arithmetic::div(const Real& a, const Real& b) {
  // Only a finite nonzero dividend counts as division by zero: 0 / 0 ends as invalid in binary(),
  // and inf / 0 leaves this flag alone.
  const bool finite_nonzero_dividend = !a.is_nan() && !a.is_inf() && !a.is_zero();
  if (finite_nonzero_dividend && b.is_zero()) flags_.divide_by_zero = true;
  return binary(mpfr_div, a, b);
}

Real Arithmetic::abs(const Real& a) const {
  if (a.is_nan()) return Real::nan(false);
  Real r = a;
  mpfr_abs(r.get(), r.get(), MPFR_RNDN);
  return r;
}

Real Arithmetic::to_double(const Real& a) {
  if (a.is_nan()) return a;
  Real r;
  if (round_to_format(r.get(), a.get(), kBinary64)) flags_.overflow = true;
  return r;
}

void Arithmetic::report(const char* kind) {
  char text[40];
  std::snprintf(text, sizeof text, "log10: %s error\n", kind);
  reports_.emplace_back(text);
}

Real Arithmetic::log10(const Real& a) {
  constexpr double kMax = std::numeric_limits<double>::max();
  // The order of the tests matters. Zero comes before the sign, so -0 gives SING and not DOMAIN;
  // the sign comes before infinity and NaN, so -inf and a negative NaN give DOMAIN. These three
  // faults add a report but set no flag.
  if (a.is_zero()) {
    report("SING");
    return Real(-kMax);
  }
  if (a.sign_bit()) {
    report("DOMAIN");
    return Real::nan(true);
  }
  if (a.is_inf()) {
    report("OVERFLOW");
    return Real(kMax);
  }
  if (a.is_nan()) {
    flags_.invalid = true;  // the comparison with zero of a NaN
    return a;
  }
  Real r;
  mpfr_set_prec(r.get(), working_.precision);
  const int ternary = mpfr_log10(r.get(), a.get(), MPFR_RNDN);
  fit_to_range(r.get(), ternary, working_);
  return r;
}

// Computes 870 * log10(log10(u + 0.6)) + 154. For u = 9.4 the inner logarithm is 1, the outer 0,
// and the result 154. For u = 0 the inner one is negative, so the outer reports DOMAIN and its NaN
// passes through to the result.
Real H(Arithmetic& k, const Real& u) {
  const Constants& c = constants();
  const Real a = k.to_double(k.add(u, constant_0_6()));
  const Real b = k.to_double(k.log10(a));
  const Real cc = k.log10(b);
  return k.to_double(k.add(k.mul(cc, c.c870), c.c154));
}

Real S(Arithmetic& k, const Real& x) {
  const Constants& c = constants();
  const Real t1 = k.sub(c.c3_5621, k.mul(c.c0_01129, x));
  const Real t2 = k.mul(k.mul(c.c1_85742e_05, x), x);
  const Real t3 = k.sub(t1, t2);
  const Real t4 = k.mul(k.mul(k.mul(c.c6_84318e_08, x), x), x);
  return k.to_double(k.add(t3, t4));
}

Real MW(Arithmetic& k, const Real& s, const Real& h) {
  const Constants& c = constants();
  const Real t = k.mul(k.add(h, c.c60), s);
  return k.to_double(k.add(t, c.c180));
}

Real eH(Arithmetic& k, const Real& u, const Real& v) {
  const Constants& c = constants();
  const Real a = k.to_double(k.add(u, constant_0_6()));
  const Real L = k.log10(a);
  const Real b = k.add(u, constant_0_6());
  const Real d = k.mul(L, b);
  const Real n = k.mul(c.c164_092, v);
  return k.abs(k.to_double(k.div(n, d)));
}

// The slope of S times v, made positive. Its coefficients are those of S times 1, 2 and 3 (2 *
// 1.85742e-05 = 3.71484e-05), so a change to one set needs the other.
Real eS(Arithmetic& k, const Real& x, const Real& v) {
  const Constants& c = constants();
  const Real t1 = k.sub(c.c_minus_0_01129, k.mul(c.c3_71484e_05, x));
  const Real t2 = k.mul(k.mul(c.c2_052954e_07, x), x);
  return k.abs(k.to_double(k.mul(k.add(t1, t2), v)));
}

// Product rule for (h + 60) * s, with each term made positive before the sum so that the two
// errors cannot cancel.
Real eMW(Arithmetic& k, const Real& h, const Real& es, const Real& s, const Real& eh) {
  const Constants& c = constants();
  const Real a1 = k.abs(k.to_double(k.mul(k.add(h, c.c60), es)));
  const Real a2 = k.abs(k.to_double(k.mul(s, eh)));
  return k.to_double(k.add(a1, a2));
}

double chain_difference(Arithmetic& k, double a, double b) { return k.to_double(k.sub(Real(a), Real(b))).to_double(); }
double chain_sum(Arithmetic& k, double a, double b) { return k.to_double(k.add(Real(a), Real(b))).to_double(); }

// The calls run in a fixed order because each may add to the reports in k, whose order follows it.
// Only the first entry's h1 and eh1 go on into m and em; the second acts through f and ef.
Chain reference_chain(Arithmetic& k, const Entry& entry) {
  const Real v11(entry.v1), ev11(entry.ev1), v22(entry.v2), ev22(entry.ev2);
  Chain c{};
  const Real h1 = H(k, v11);
  const Real eh1 = eH(k, v11, ev11);
  const Real h2 = H(k, v22);
  const Real eh2 = eH(k, v22, ev22);
  const Real f = k.to_double(k.sub(h1, h2));
  const Real ef = k.to_double(k.add(eh1, eh2));
  const Real ss = S(k, f);
  const Real ess = eS(k, f, ef);
  const Real m = MW(k, ss, h1);
  const Real em = eMW(k, h1, ess, ss, eh1);
  c.h1 = h1.to_double();
  c.eh1 = eh1.to_double();
  c.h2 = h2.to_double();
  c.eh2 = eh2.to_double();
  c.f = f.to_double();
  c.ef = ef.to_double();
  c.ss = ss.to_double();
  c.ess = ess.to_double();
  c.m = m.to_double();
  c.em = em.to_double();
  return c;
}

}  // namespace oracle
