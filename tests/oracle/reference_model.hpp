// The estimation model evaluated step by step with MPFR, at a chosen working
// precision, with the roundings to double that the model's precision rules
// prescribe and the x87 rules for infinities, NaNs and the logarithm's
// substitute values.
#pragma once

#include <string>
#include <vector>

#include "binary_format.hpp"
#include "model/model.hpp"
#include "real.hpp"

namespace oracle {

// The floating-point exceptions that stop a run, as raised so far.
struct StopFlags {
  bool invalid = false;
  bool divide_by_zero = false;
  bool overflow = false;
  bool any() const { return invalid || divide_by_zero || overflow; }
  bool operator==(const StopFlags&) const = default;
};

// Arithmetic at one working precision: every operation is rounded to the
// working format; to_double() rounds to binary64 where the model says so.
class Arithmetic {
 public:
  explicit Arithmetic(const BinaryFormat& working) : working_(working) {}

  Real add(const Real& a, const Real& b);
  Real sub(const Real& a, const Real& b);
  Real mul(const Real& a, const Real& b);
  Real div(const Real& a, const Real& b);
  Real abs(const Real& a) const;
  Real to_double(const Real& a);
  // Base-10 logarithm of a double argument, with the fault kinds and
  // substitute values of the model's log10.
  Real log10(const Real& a);

  const StopFlags& flags() const { return flags_; }
  const std::vector<std::string>& reports() const { return reports_; }
  void reset() {
    flags_ = {};
    reports_.clear();
  }

 private:
  using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
  Real binary(Operation operation, const Real& a, const Real& b);
  void report(const char* kind);

  BinaryFormat working_;
  StopFlags flags_;
  std::vector<std::string> reports_;
};

Real H(Arithmetic& k, const Real& u);
Real S(Arithmetic& k, const Real& x);
Real MW(Arithmetic& k, const Real& s, const Real& h);
Real eH(Arithmetic& k, const Real& u, const Real& v);
Real eS(Arithmetic& k, const Real& x, const Real& v);
Real eMW(Arithmetic& k, const Real& h, const Real& es, const Real& s, const Real& eh);

// The four entries of a run of the dialogue with error analysis.
struct Entry {
  float v1, ev1, v2, ev2;
};

// The doubles of the chain, as the model's chain holds them.
using Chain = model::ErrorChain;

// The error chain of the dialogue, from the entries widened to double.
Chain reference_chain(Arithmetic& k, const Entry& entry);

// main's own steps between the model calls: f = h1 - h2 and ef = eh1 + eh2.
double chain_difference(Arithmetic& k, double a, double b);
double chain_sum(Arithmetic& k, double a, double b);

}  // namespace oracle
