#include "model/model.hpp"

#include "fpu/checked_double.hpp"
#include "model/formulas.hpp"
#include "numerics/logarithm.hpp"

namespace model {
namespace {

// Every step in checked doubles: a step that would raise invalid operation,
// division by zero or overflow raises it into the floating-point
// environment, where a run that traps it stops at that step.
using Real = fpu::CheckedDouble;

// The numerics' logarithm raises nothing for the arguments the tests pass.
Real own_log10(Real x) { return numerics::log10(x.value()); }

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

EstimateChain estimate_chain(double v11, double v22) {
  return formulas::estimate_chain(Real(v11), Real(v22), own_log10);
}

ErrorChain error_chain(double v11, double ev11, double v22, double ev22) {
  return formulas::error_chain(Real(v11), Real(ev11), Real(v22), Real(ev22), own_log10);
}

}  // namespace model
