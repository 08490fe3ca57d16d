// The model's chains with the stop detected in software, against the same
// formulas in the processor's own operations with its flags read after
// every one (x86-64, where those flags are what the software stands in
// for). Over entry sets rich in extremes, both chains of every set must
// stop at the same operation with the same exception, after the same fault
// reports, or else give the same values bit for bit, narrowed results
// included. The model's own chains, as the programs run them, must agree
// too.
//
//   hardware_differential [--sets N] [--seed N]
//
// Each disagreement is printed with the entries, what the processor gave
// and what the checked arithmetic gave, in hexadecimal floating point.
#if !defined(__x86_64__)
#error "the processor's flags compared against here are x86-64's"
#endif

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fpu/checked_double.hpp"
#include "fpu/environment.hpp"
#include "model/formulas.hpp"
#include "model/model.hpp"
#include "numerics/logarithm.hpp"
#include "oracle/options.hpp"

namespace {

using fpu::Trap;

constexpr oracle::DrawOptions kDefaults{1'000'000, 20'240'612};
constexpr int kStoppingFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
constexpr std::uint64_t kShownDisagreements = 20;

// The operations of the current evaluation so far, on either side: the one
// that stops a chain is named by its number.
std::uint64_t g_operations = 0;

// Where the model's fault reports go during the current evaluation.
std::vector<std::string>* g_reports = nullptr;

// ------------------------------------------------ the processor's own flags

// What stopped an evaluation in the processor's operations.
struct HardwareStop {
  Trap trap;
};

// The lowest-indexed of the flags, as the trap runner names it.
Trap trap_of(int flags) {
  if (flags & FE_INVALID) return Trap::invalid;
  if (flags & FE_DIVBYZERO) return Trap::divide_by_zero;
  return Trap::overflow;
}

// One operation of the processor, its stopping flags read after it: an
// instruction in the operands' source order, which fixes the NaN it gives
// for two NaN operands, and which the compiler can neither fold nor move
// past the flag calls. The flags are clear before it: in_hardware() clears
// them, and the first operation that raises one ends the evaluation.
// (Clearing them before each operation would change nothing but take more
// than half of the run's time.)
template <class Operation>
auto observed(Operation operation) {
  ++g_operations;
  const auto result = operation();
  if (const int flags = std::fetestexcept(kStoppingFlags); flags != 0) throw HardwareStop{trap_of(flags)};
  return result;
}

class HardwareDouble {
 public:
  HardwareDouble(double value) : value_(value) {}  // NOLINT(google-explicit-constructor): as CheckedDouble
  double value() const { return value_; }

  friend HardwareDouble operator+(HardwareDouble a, HardwareDouble b) {
    return observed([&] {
      asm volatile("addsd %1, %0" : "+x"(a.value_) : "x"(b.value_) : "memory");
      return a;
    });
  }
  friend HardwareDouble operator-(HardwareDouble a, HardwareDouble b) {
    return observed([&] {
      asm volatile("subsd %1, %0" : "+x"(a.value_) : "x"(b.value_) : "memory");
      return a;
    });
  }
  friend HardwareDouble operator*(HardwareDouble a, HardwareDouble b) {
    return observed([&] {
      asm volatile("mulsd %1, %0" : "+x"(a.value_) : "x"(b.value_) : "memory");
      return a;
    });
  }
  friend HardwareDouble operator/(HardwareDouble a, HardwareDouble b) {
    return observed([&] {
      asm volatile("divsd %1, %0" : "+x"(a.value_) : "x"(b.value_) : "memory");
      return a;
    });
  }
  friend HardwareDouble fabs(HardwareDouble x) {
    static constexpr double kMagnitudeMask = std::bit_cast<double>(~(std::uint64_t{1} << 63));
    return observed([&] {
      asm volatile("andpd %1, %0" : "+x"(x.value_) : "x"(kMagnitudeMask) : "memory");
      return x;
    });
  }

 private:
  double value_;
};

float hardware_narrowing(double x) {
  return observed([&] {
    float narrowed;
    asm volatile("cvtsd2ss %1, %0" : "=x"(narrowed) : "x"(x) : "memory");
    return narrowed;
  });
}

HardwareDouble hardware_log10(HardwareDouble x) {
  return observed([&] { return numerics::log10(x.value()); });
}

// ------------------------------------------------ the checked arithmetic

// The checked doubles the model runs in, each operation counted.
class CountedDouble {
 public:
  CountedDouble(double value) : checked_(value) {}  // NOLINT(google-explicit-constructor): as CheckedDouble
  CountedDouble(fpu::CheckedDouble checked) : checked_(checked) {}  // NOLINT(google-explicit-constructor)
  double value() const { return checked_.value(); }

  friend CountedDouble operator+(CountedDouble a, CountedDouble b) {
    ++g_operations;
    return a.checked_ + b.checked_;
  }
  friend CountedDouble operator-(CountedDouble a, CountedDouble b) {
    ++g_operations;
    return a.checked_ - b.checked_;
  }
  friend CountedDouble operator*(CountedDouble a, CountedDouble b) {
    ++g_operations;
    return a.checked_ * b.checked_;
  }
  friend CountedDouble operator/(CountedDouble a, CountedDouble b) {
    ++g_operations;
    return a.checked_ / b.checked_;
  }
  friend CountedDouble fabs(CountedDouble x) {
    ++g_operations;
    return fabs(x.checked_);
  }

 private:
  fpu::CheckedDouble checked_;
};

float counted_narrowing(double x) {
  ++g_operations;
  return fpu::narrow_to_float(x);
}

CountedDouble counted_log10(CountedDouble x) {
  ++g_operations;
  return numerics::log10(x.value());
}

// ------------------------------------------------ one evaluation

struct Entry {
  double v1, ev1, v2, ev2;
};

// The values a chain ends with, in the order the dialogue narrows them
// after the chain's own: quinlar's five results, or tamrel's four.
constexpr std::size_t kMostValues = 15;

struct Outcome {
  Trap trap = Trap::none;
  std::uint64_t operation = 0;  // the one that stopped the chain; 0 when it ran to the end
  std::vector<std::string> reports;
  std::size_t count = 0;
  double values[kMostValues] = {};  // the chain's doubles, then its narrowed results widened
};

void take_error_chain(Outcome& o, const model::ErrorChain& c) {
  for (const double x : {c.h1, c.eh1, c.h2, c.eh2, c.f, c.ef, c.ss, c.ess, c.m, c.em}) o.values[o.count++] = x;
}

void take_estimate_chain(Outcome& o, const model::EstimateChain& c) {
  for (const double x : {c.h1, c.h2, c.f, c.ss, c.m}) o.values[o.count++] = x;
}

template <class Narrowing>
void take_narrowed(Outcome& o, Narrowing narrow, std::initializer_list<double> displayed) {
  for (const double x : displayed) o.values[o.count++] = narrow(x);
}

void take_error_results(Outcome& o, const model::ErrorChain& c, float (*narrow)(double)) {
  take_error_chain(o, c);
  take_narrowed(o, narrow, {c.h1, c.f, c.m, c.em, c.ss});  // quinlar's order
}

void take_estimate_results(Outcome& o, const model::EstimateChain& c, float (*narrow)(double)) {
  take_estimate_chain(o, c);
  take_narrowed(o, narrow, {c.h1, c.f, c.m, c.ss});  // tamrel's order
}

template <class Body>
Outcome in_hardware(Body body) {
  Outcome o;
  g_operations = 0;
  g_reports = &o.reports;
  std::feclearexcept(kStoppingFlags);
  try {
    body(o);
  } catch (const HardwareStop& stop) {
    o = Outcome{stop.trap, g_operations, o.reports};
  }
  return o;
}

// The stopping exceptions trap as in the programs; the chain leaves at the
// operation that raises one.
template <class Body>
Outcome in_software(Body body) {
  Outcome o;
  g_operations = 0;
  g_reports = &o.reports;
  const Trap trap = fpu::run_with_traps(fpu::kAllExceptions, [&] { body(o); });
  if (trap != Trap::none) o = Outcome{trap, g_operations, o.reports};
  return o;
}

struct Sides {
  Outcome hardware, counted, model;
};

Sides error_chain_sides(const Entry& e) {
  return {in_hardware([&](Outcome& o) {
            const auto c = model::formulas::error_chain<HardwareDouble>(e.v1, e.ev1, e.v2, e.ev2, hardware_log10);
            take_error_results(o, c, hardware_narrowing);
          }),
          in_software([&](Outcome& o) {
            const auto c = model::formulas::error_chain<CountedDouble>(e.v1, e.ev1, e.v2, e.ev2, counted_log10);
            take_error_results(o, c, counted_narrowing);
          }),
          in_software([&](Outcome& o) {
            take_error_results(o, model::error_chain(e.v1, e.ev1, e.v2, e.ev2), fpu::narrow_to_float);
          })};
}

Sides estimate_chain_sides(const Entry& e) {
  return {in_hardware([&](Outcome& o) {
            const auto c = model::formulas::estimate_chain<HardwareDouble>(e.v1, e.v2, hardware_log10);
            take_estimate_results(o, c, hardware_narrowing);
          }),
          in_software([&](Outcome& o) {
            const auto c = model::formulas::estimate_chain<CountedDouble>(e.v1, e.v2, counted_log10);
            take_estimate_results(o, c, counted_narrowing);
          }),
          in_software(
              [&](Outcome& o) { take_estimate_results(o, model::estimate_chain(e.v1, e.v2), fpu::narrow_to_float); })};
}

// ------------------------------------------------ comparing

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

const char* trap_name(Trap t) {
  switch (t) {
    case Trap::none: return "none";
    case Trap::invalid: return "invalid operation";
    case Trap::divide_by_zero: return "division by zero";
    case Trap::overflow: return "overflow";
  }
  return "?";
}

// The first difference, described; nothing when there is none. The model's
// own chains count no operations, so only their stop and values count.
std::optional<std::string> difference(const Outcome& expected, const Outcome& got, bool by_operation) {
  char text[256];
  if (expected.trap != got.trap || (by_operation && expected.operation != got.operation)) {
    std::snprintf(text, sizeof text, "stop: expected %s at operation %" PRIu64 ", got %s at operation %" PRIu64,
                  trap_name(expected.trap), expected.operation, trap_name(got.trap), got.operation);
    return text;
  }
  if (expected.reports != got.reports) {
    std::snprintf(text, sizeof text, "fault reports: expected %zu, got %zu", expected.reports.size(),
                  got.reports.size());
    return text;
  }
  for (std::size_t i = 0; i < expected.count; ++i) {
    if (bits_of(expected.values[i]) == bits_of(got.values[i])) continue;
    std::snprintf(text, sizeof text, "value %zu: expected %a (%016" PRIx64 "), got %a (%016" PRIx64 ")", i,
                  expected.values[i], bits_of(expected.values[i]), got.values[i], bits_of(got.values[i]));
    return text;
  }
  return std::nullopt;
}

struct Tally {
  std::uint64_t evaluations = 0;
  std::uint64_t by_trap[4] = {};
  std::uint64_t disagreements = 0;
};

void compare(Tally& t, const char* chain, const Entry& e, const Sides& s) {
  ++t.evaluations;
  ++t.by_trap[static_cast<int>(s.hardware.trap)];
  const std::optional<std::string> checked = difference(s.hardware, s.counted, true);
  const std::optional<std::string> model = difference(s.hardware, s.model, false);
  if (!checked && !model) return;
  if (t.disagreements++ >= kShownDisagreements) return;
  std::printf("%s of v1 %a, ev1 %a, v2 %a, ev2 %a:\n", chain, e.v1, e.ev1, e.v2, e.ev2);
  if (checked) std::printf("  the checked arithmetic, %s\n", checked->c_str());
  if (model) std::printf("  the model's own chain, %s\n", model->c_str());
}

// ------------------------------------------------ drawing

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : rng_(seed) {}
  std::uint64_t bits() { return rng_(); }
  std::uint64_t below(std::uint64_t n) { return rng_() % n; }
  bool coin() { return (rng_() & 1) != 0; }
  double signed_(double x) { return coin() ? -x : x; }
  // k units in the last place up or down from x, as a double or as a float.
  double near(double x) {
    const std::int64_t k = static_cast<std::int64_t>(below(9)) - 4;
    if (coin()) return std::bit_cast<double>(bits_of(x) + static_cast<std::uint64_t>(k));
    const float f = static_cast<float>(x);
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(f) + static_cast<std::uint32_t>(k));
  }
  // A double of either sign with a binary exponent in [lo, hi].
  double with_exponent(int lo, int hi) {
    const int e = lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1)));
    const double fraction = std::bit_cast<double>(0x3ff0'0000'0000'0000u | (bits() >> 12));
    return signed_(fraction * std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52));
  }

 private:
  std::mt19937_64 rng_;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

double nan_of(Draw& d, bool quiet) {
  const std::uint64_t payload = d.bits() & 0x0007'ffff'ffff'ffffu;
  const std::uint64_t bits = 0x7ff0'0000'0000'0000u | (quiet ? 0x0008'0000'0000'0000u : (payload == 0 ? 1 : 0));
  return d.signed_(std::bit_cast<double>(bits | payload));
}

// The values where the chains' rules change: the logarithms' domains (u + 0.6
// at 0 and at 1), the float and double limits, zeros, infinities and NaNs.
double draw_value(Draw& d) {
  const double specials[] = {
      kInf,     -kInf,   0.0,          -0.0,    0.4,     -0.6,         0.4f,           -0.6f,          DBL_MAX,
      -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 0x1.ffffffp127, 0x1.fffffep127, 1.0};
  switch (d.below(14)) {
    case 0: return specials[d.below(std::size(specials))];
    case 1: return nan_of(d, d.below(8) != 0);
    case 2: return d.near(0.4);
    case 3: return d.near(-0.6);
    case 4: return d.signed_(d.near(d.coin() ? FLT_MAX : 0x1.ffffffp127));
    case 5: return d.signed_(d.near(DBL_MAX));
    case 6: return d.signed_(std::bit_cast<double>(d.bits() & 0x000f'ffff'ffff'ffffu));  // double subnormals
    case 7: return d.signed_(std::bit_cast<float>(static_cast<std::uint32_t>(d.bits()) & 0x007f'ffffu));
    case 8: return d.with_exponent(-10, 14);  // ordinary values
    case 9: return (d.coin() ? 0.4 : -0.6) + d.with_exponent(-60, -2);
    case 10: return std::bit_cast<double>(d.bits());
    case 11: return std::bit_cast<float>(static_cast<std::uint32_t>(d.bits()));
    case 12: return d.with_exponent(100, 1023);
    default: return d.with_exponent(-1074, -100);
  }
}

Entry draw_entry(Draw& d) {
  Entry e{draw_value(d), draw_value(d), draw_value(d), draw_value(d)};
  if (d.below(20) == 0) e.v2 = e.v1;
  return e;
}

void print_tally(const char* chain, const Tally& t) {
  std::printf("%s: %" PRIu64 " evaluations, %" PRIu64 " run to the end, %" PRIu64 " stop on invalid operation, %" PRIu64
              " on division by zero, %" PRIu64 " on overflow; %" PRIu64 " disagree\n",
              chain, t.evaluations, t.by_trap[0], t.by_trap[1], t.by_trap[2], t.by_trap[3], t.disagreements);
}

}  // namespace

void model::deliver_fault_report(const char* text) { g_reports->emplace_back(text); }

int main(int argc, char** argv) {
  const std::optional<oracle::DrawOptions> options = oracle::parse_draw_options(argc, argv, "--sets", kDefaults);
  if (!options) return 2;
  Draw draw(options->seed);
  Tally error_tally, estimate_tally;
  for (std::uint64_t i = 0; i < options->count; ++i) {
    const Entry e = draw_entry(draw);
    compare(error_tally, "error chain", e, error_chain_sides(e));
    compare(estimate_tally, "estimate chain", e, estimate_chain_sides(e));
  }
  std::printf("hardware differential: seed %" PRIu64 ", %" PRIu64 " entry sets\n", options->seed, options->count);
  print_tally("error chain", error_tally);
  print_tally("estimate chain", estimate_tally);
  return error_tally.disagreements == 0 && estimate_tally.disagreements == 0 ? 0 : 1;
}
