#include "model/model.hpp"

#include <initializer_list>

#include "fpu/checked_double.hpp"
#include "model/formulas.hpp"
#include "numerics/logarithm.hpp"

namespace model {
namespace {

// Every step in checked doubles: a step that would raise invalid operation,
// division by zero or overflow raises it into the floating-point
// environment, where a run that traps it stops at that step.
using Real = fpu::CheckedDouble;

// The numerics' logarithm, which raises nothing for the arguments the tests
// pass. A type of its own rather than a function pointer, so that the
// formulas call it directly.
struct OwnLog10 {
  Real operator()(Real x) const { return numerics::log10(x.value()); }
};
constexpr OwnLog10 own_log10;

bool all_finite(std::initializer_list<double> values) {
  for (const double x : values) {
    if (!fpu::is_finite(x)) return false;
  }
  return true;
}

}  // namespace

double log10(double x) { return formulas::tested_log10(Real(x), own_log10).value(); }

double H(double u) { return formulas::H(Real(u), own_log10).value(); }

double H_with_logarithm(double u, double (*positive_log10)(double)) {
  return formulas::H(Real(u), [positive_log10](Real x) { return Real(positive_log10(x.value())); }).value();
}

double S(double x) { return formulas::S(Real(x)).value(); }

double MW(double s, double h) { return formulas::MW(Real(s), Real(h)).value(); }

double eH(double u, double v) { return formulas::eH(Real(u), Real(v), own_log10).value(); }

double eS(double x, double v) { return formulas::eS(Real(x), Real(v)).value(); }

double eMW(double h, double es, double s, double eh) {
  return formulas::eMW(Real(h), Real(es), Real(s), Real(eh)).value();
}

// The rest of each chain (formulas.hpp) is evaluated first in plain
// doubles, which take fewer instructions than checked ones: when all its
// results are finite, no step of it raised anything, and checked doubles
// would have given the same values. Otherwise it is evaluated again in
// checked doubles, which raise at the step that does; the plain evaluation
// leaves nothing behind. The head is checked step by step: its logarithms
// report, a substitute for a faulting one is finite, and so is a quotient
// whose divisor overflowed. The chains are inlined whole, so that the steps
// of each run side by side with the logarithms they do not wait for.
[[gnu::flatten]] EstimateChain estimate_chain(double v11, double v22) {
  const formulas::EstimateHead<Real> head = formulas::estimate_head(Real(v11), Real(v22), own_log10);
  const formulas::EstimateRest<double> plain = formulas::estimate_rest(head.h1.value(), head.h2.value());
  if (all_finite({plain.f, plain.ss, plain.m})) [[likely]] {
    return formulas::estimate_chain<Real>(head, {plain.f, plain.ss, plain.m});
  }
  return formulas::estimate_chain(head, formulas::estimate_rest(head.h1, head.h2));
}

[[gnu::flatten]] ErrorChain error_chain(double v11, double ev11, double v22, double ev22) {
  const formulas::ErrorHead<Real> head = formulas::error_head(Real(v11), Real(ev11), Real(v22), Real(ev22), own_log10);
  const formulas::ErrorRest<double> plain =
      formulas::error_rest(head.h1.value(), head.eh1.value(), head.h2.value(), head.eh2.value());
  if (all_finite({plain.f, plain.ef, plain.ss, plain.ess, plain.m, plain.em})) [[likely]] {
    return formulas::error_chain<Real>(head, {plain.f, plain.ef, plain.ss, plain.ess, plain.m, plain.em});
  }
  return formulas::error_chain(head, formulas::error_rest(head.h1, head.eh1, head.h2, head.eh2));
}

}  // namespace model
