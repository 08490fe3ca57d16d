// The estimation model against an MPFR evaluation of the same steps, over
// entries drawn from the whole single-precision range, in two ways: every
// step rounded to double, and the 64-bit working precision of the x87 with
// the roundings to double the model prescribes. Every displayed value of the
// dialogue with error analysis is compared; a display that differs from the
// evaluation with every step in double fails the run.
//
//   model_oracle [--entries N] [--seed N]
//   model_oracle --exhaustive [...]   every positive float entry's H100 (exhaustive.hpp)
#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "displayed.hpp"
#include "exhaustive.hpp"
#include "fault_reports.hpp"
#include "hardware_check.hpp"
#include "fpu/environment.hpp"
#include "model/model.hpp"
#include "options.hpp"
#include "platform/number_io/display.hpp"
#include "reference_model.hpp"

namespace {

using oracle::Chain;
using oracle::display_of_program;
using oracle::display_of_reference;
using oracle::Displayed;
using oracle::Entry;
using oracle::Real;
using oracle::StopFlags;

// The number of entries, then the seed, used where the command line gives none.
constexpr oracle::DrawOptions kDefaults{1'000'000, 20'240'611};
constexpr std::size_t kShownDifferences = 20;
// Each case makes 30 operation checks (six scenarios, five operations) and six narrowings, so 2000
// cases come to 60,000 and 12,000.
constexpr std::uint64_t kHardwareChecks = 2000;

std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }
float float_of(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// ---------------------------------------------------------------- drawing

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : rng_(seed) {}
  // Uniform over the inclusive range.
  std::uint32_t between(std::uint32_t lo, std::uint32_t hi) {
    return std::uniform_int_distribution<std::uint32_t>(lo, hi)(rng_);
  }
  unsigned percent() { return between(0, 99); }
  bool coin() { return between(0, 1) == 1; }
  double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
  // Works on bit patterns, so both ends need the same sign and lo must be the one nearer zero:
  // negative patterns grow with magnitude, which is why callers pass -0.6f before -FLT_MAX.
  float float_between(float lo, float hi) { return float_of(between(bits_of(lo), bits_of(hi))); }
  float with_random_sign(float x) { return coin() ? -x : x; }

 private:
  std::mt19937_64 rng_;
};

const float kInf = INFINITY;

// Over float bit patterns, so every binade weighs the same.
float draw_viscosity(Draw& d) {
  // The limits below are cumulative: 60, 15, 5, 8, 7 and 5 percent of the draws.
  const unsigned p = d.percent();
  if (p < 60) return d.float_between(0.4f, FLT_MAX);                                 // the whole domain
  if (p < 75) return d.float_between(0.5f, 5000.0f);                                 // measured oils
  // From 16 floats below 0.4f to 4096 above it, so both sides of the edge are met.
  if (p < 80) return float_of(d.between(bits_of(0.4f) - 16, bits_of(0.4f) + 4096));  // the domain's edge
  if (p < 88) {  // above -0.6, below 0.4: the second logarithm's domain fault
    // Negative patterns start at -0.0f and grow away from zero, so subtracting 1 from the pattern
    // of -0.6f gives its neighbour nearer zero and keeps -0.6f itself out.
    if (d.coin()) return float_of(d.between(bits_of(-0.0f), bits_of(-0.6f) - 1));
    return float_of(d.between(0, bits_of(0.4f) - 1));
  }
  if (p < 95) return d.float_between(-0.6f, -FLT_MAX);  // at or below -0.6: both logarithms fault
  const float special[] = {kInf, -kInf, 0.0f, -0.0f, 0.4f, FLT_MAX, -0.6f, FLT_TRUE_MIN};
  // The range of between is inclusive, hence the minus one: eight values, indices 0 to 7.
  return special[d.between(0, static_cast<std::uint32_t>(std::size(special) - 1))];
}

float draw_error(Draw& d, float viscosity) {
  const unsigned p = d.percent();
  // Any finite magnitude, with no relation to the viscosity, so errors far larger than the value
  // occur too.
  if (p < 45) return d.with_random_sign(d.float_between(0.0f, FLT_MAX));
  if (p < 85) {  // a measured error, up to six decades below the viscosity
    // A zero viscosity would turn every error of this branch into zero and an infinite one into
    // infinity, so those two fall back to a scale of 1.
    const bool usable = std::isfinite(viscosity) && viscosity != 0.0f;
    const double scale = usable ? std::fabs(static_cast<double>(viscosity)) : 1.0;
    // The exponent is uniform in (-6, 0], so each decade is equally likely: a viscosity of 300
    // gets errors from about 0.0003 up to 300.
    return d.with_random_sign(static_cast<float>(scale * std::pow(10.0, -6.0 * d.unit())));
  }
  // The sign is drawn for zero as well, so -0.0f is among the errors.
  if (p < 93) return d.with_random_sign(0.0f);
  return d.with_random_sign(kInf);
}

// An infinite viscosity with an infinite error divides infinity by infinity
// in the error of H: the run always stops there, so it is not drawn.
float draw_error_for(Draw& d, float viscosity) {
  // Draws again only for the excluded pair. The loop ends because just 7 percent of the errors are
  // infinite; a viscosity of minus infinity keeps its infinite errors.
  for (;;) {
    const float e = draw_error(d, viscosity);
    if (!(viscosity == kInf && std::isinf(e))) return e;
  }
}

Entry draw_entry(Draw& d) {
  Entry e{};
  e.v1 = draw_viscosity(d);
  e.ev1 = draw_error_for(d, e.v1);
  // Independent draws would hardly ever give two equal viscosities, so 5 percent of the entries
  // repeat the first one, which exercises the difference of two equal H values.
  const bool same_viscosity = d.percent() < 5;
  e.v2 = same_viscosity ? e.v1 : draw_viscosity(d);
  // Half of the repeated viscosities also repeat the error. The coin is tossed only for those
  // entries, so the number of random draws per entry varies and a change here shifts every later
  // entry of a seed.
  e.ev2 = same_viscosity && d.coin() ? e.ev1 : draw_error_for(d, e.v2);
  return e;
}

// ------------------------------------------------------- the two sides

StopFlags raised_stop_flags() {
  // Only these three kinds of exception count as a stop; other raised flags are left out of the
  // comparison.
  StopFlags s;
  s.invalid = (fpu::raised() & fpu::kInvalid) != 0;
  s.divide_by_zero = (fpu::raised() & fpu::kDivideByZero) != 0;
  s.overflow = (fpu::raised() & fpu::kOverflow) != 0;
  return s;
}

struct Outcome {
  Chain chain;
  StopFlags flags;  // raised by the chain before the narrowing
  std::vector<std::string> reports;
};

// The program's own chain, from the entries widened to double.
Outcome run_program(const Entry& e) {
  Outcome o{};
  // A reference to this thread's record, which must still have keep_texts at its default of true,
  // or the program would appear to make no reports.
  std::vector<std::string>& reports = oracle::thread_fault_reports().texts;
  reports.clear();
  // Exception flags are sticky, so those left by the drawing or by the previous entry's comparison
  // must be cleared right before the chain runs.
  fpu::clear_raised();
  o.chain = model::error_chain(e.v1, e.ev1, e.v2, e.ev2);
  // Read before anything else computes, so that the flags are the chain's alone. Overflow in the
  // narrowing to float is judged separately by narrowing_stops.
  o.flags = raised_stop_flags();
  // A copy, because the next entry clears the thread's record.
  o.reports = reports;
  return o;
}

Outcome run_reference(oracle::Arithmetic& k, const Entry& e) {
  // The arithmetic is reused from entry to entry and gathers flags and reports, so it has to start
  // empty here.
  k.reset();
  Outcome o{};
  o.chain = oracle::reference_chain(k, e);
  o.flags = k.flags();
  o.reports = k.reports();
  return o;
}

// --------------------------------------------------------- displayed values

struct Quantity {
  // Pairs a printed name with a member of Chain, so that the same loop can read a result from the
  // program's chain and from the oracle's.
  const char* name;
  double Chain::*member;
};

// The five values the dialogue narrows and prints, in the order it narrows them.
constexpr Quantity kDisplayedQuantities[] = {{"H100", &Chain::h1},
                                             {"VSF", &Chain::f},
                                             {"molecular weight", &Chain::m},
                                             {"its error", &Chain::em},
                                             {"S", &Chain::ss}};

// A quantity's position in this table is also its index in WayTally::by_chain and its row in the
// printed summary, so all three follow when the table changes.
constexpr Quantity kChainQuantities[] = {
    {"h1", &Chain::h1}, {"eh1", &Chain::eh1}, {"h2", &Chain::h2},   {"eh2", &Chain::eh2}, {"f", &Chain::f},
    {"ef", &Chain::ef}, {"ss", &Chain::ss},   {"ess", &Chain::ess}, {"m", &Chain::m},     {"em", &Chain::em}};

// Each side is judged with its own display function. Only finite doubles beyond the float range
// count; a result that is already infinite or NaN is displayed and does not stop the run here.
bool narrowing_stops(const Chain& c, Displayed (*display)(double)) {
  for (const Quantity& q : kDisplayedQuantities) {
    if (display(c.*q.member).overflows) return true;
  }
  return false;
}

// ------------------------------------------------------------- ulp distance

// The number of doubles from a to b, the two zeros counted as one; nothing
// when they are not both finite, unless they are the same infinity or NaNs
// of the same sign.
std::optional<std::uint64_t> ulp_distance(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) {
    // When only b is NaN, a == b is false, so that case is a mismatch as well.
    const bool same = std::isnan(a) ? std::isnan(b) && std::signbit(a) == std::signbit(b) : a == b;
    return same ? std::optional<std::uint64_t>(0) : std::nullopt;
  }
  auto ordered = [](double x) {
    // With the sign bit cleared, neighbouring doubles have neighbouring integers. Negating for
    // negative x puts them all on one line through zero: the smallest positive subnormal is 1, the
    // smallest negative one -1, and their distance is 2.
    const std::int64_t magnitude = static_cast<std::int64_t>(bits_of(x) & ~(std::uint64_t{1} << 63));
    return std::signbit(x) ? -magnitude : magnitude;
  };
  const std::int64_t oa = ordered(a), ob = ordered(b);
  return oa > ob ? static_cast<std::uint64_t>(oa - ob) : static_cast<std::uint64_t>(ob - oa);
}

// The largest distance seen for one result, with the entry and the two values that produced it.
// Pairs without a distance are only counted.
struct UlpRecord {
  std::uint64_t largest = 0;
  Entry worst{};
  double got = 0, expected = 0;
  std::uint64_t class_mismatches = 0;  // infinity or NaN on one side only, or NaN signs differ
};

void record_ulp(UlpRecord& r, const Entry& e, double got, double expected) {
  const std::optional<std::uint64_t> d = ulp_distance(got, expected);
  if (!d) {
    ++r.class_mismatches;
    return;
  }
  // The assignment replaces the whole record, so the mismatch count is passed through to survive
  // it. The strict comparison keeps the first entry among equally bad ones.
  if (*d > r.largest) r = {*d, e, got, expected, r.class_mismatches};
}

// --------------------------------------------------------------- one way

enum Function { kH, kEH, kDifference, kSum, kS, kES, kMW, kEMW, kFunctionCount };
// In the order of the enum above, whose values index both this array and WayTally::by_function.
constexpr const char* kFunctionNames[kFunctionCount] = {"H", "eH", "h1 - h2", "eh1 + eh2", "S", "eS", "MW", "eMW"};
constexpr std::size_t kChainCount = std::size(kChainQuantities);

// What one way of evaluation gathers over the whole run. Its arithmetic is set up once with the
// working format and then serves every entry.
struct WayTally {
  WayTally(const char* way_name, const oracle::BinaryFormat& working) : name(way_name), arithmetic(working) {}

  const char* name;
  oracle::Arithmetic arithmetic;
  std::uint64_t compared = 0;
  std::uint64_t differing = 0;
  std::uint64_t stops = 0;
  std::uint64_t stops_in_narrowing = 0;
  std::uint64_t stop_disagreements = 0;
  std::uint64_t report_disagreements = 0;
  std::uint64_t shown = 0;
  UlpRecord by_function[kFunctionCount];
  UlpRecord by_chain[kChainCount];
};

void print_entry(const Entry& e) {
  std::printf("    entries v1 %a (%.9g), ev1 %a (%.9g), v2 %a (%.9g), ev2 %a (%.9g)\n", static_cast<double>(e.v1),
              static_cast<double>(e.v1), static_cast<double>(e.ev1), static_cast<double>(e.ev1),
              static_cast<double>(e.v2), static_cast<double>(e.v2), static_cast<double>(e.ev2),
              static_cast<double>(e.ev2));
}

void print_double(const char* label, double x) {
  std::printf("    %-10s %a (%.17g, bits %016" PRIx64 ")\n", label, x, x, bits_of(x));
}

// One allowance of 20 is shared by differing displays, stops and reports of a way. Past it,
// disagreements are still counted but no longer printed.
bool show_more(WayTally& way) { return way.shown++ < kShownDifferences; }

// The oracle's functions applied to the program's own arguments: the error
// of each function alone, free of what it inherits along the chain. The H
// values and their errors take the entries, so the chain has them already.
void record_functions(WayTally& way, const Entry& e, const Chain& p, const Chain& q) {
  // These extra steps leave flags and reports in k. That does not disturb the comparison, because
  // run_reference has already copied the outcome out and resets k before the next entry.
  oracle::Arithmetic& k = way.arithmetic;
  const Real h1(p.h1), eh1(p.eh1), f(p.f), ef(p.ef), ss(p.ss), ess(p.ess);
  UlpRecord* r = way.by_function;
  record_ulp(r[kH], e, p.h1, q.h1);
  record_ulp(r[kH], e, p.h2, q.h2);
  record_ulp(r[kEH], e, p.eh1, q.eh1);
  record_ulp(r[kEH], e, p.eh2, q.eh2);
  record_ulp(r[kDifference], e, p.f, oracle::chain_difference(k, p.h1, p.h2));
  record_ulp(r[kSum], e, p.ef, oracle::chain_sum(k, p.eh1, p.eh2));
  record_ulp(r[kS], e, p.ss, oracle::S(k, f).to_double());
  record_ulp(r[kES], e, p.ess, oracle::eS(k, f, ef).to_double());
  record_ulp(r[kMW], e, p.m, oracle::MW(k, ss, h1).to_double());
  record_ulp(r[kEMW], e, p.em, oracle::eMW(k, h1, ess, ss, eh1).to_double());
}

// Each side's results come from its own earlier results here, so a difference in an early step
// carries on into the later ones.
void record_chain(WayTally& way, const Entry& e, const Chain& p, const Chain& q) {
  for (std::size_t i = 0; i < kChainCount; ++i) {
    const double Chain::*member = kChainQuantities[i].member;
    record_ulp(way.by_chain[i], e, p.*member, q.*member);
  }
}

void compare_displays(WayTally& way, const Entry& e, const Chain& p, const Chain& q) {
  for (const Quantity& quantity : kDisplayedQuantities) {
    const double got = p.*quantity.member, expected = q.*quantity.member;
    const std::string got_text = display_of_program(got).text, expected_text = display_of_reference(expected).text;
    // Counts values, not entries: an entry that does not stop adds five, and may add more than one
    // to differing.
    ++way.compared;
    // Doubles some ulps apart pass as long as they print alike; the ulp records hold those
    // distances.
    if (got_text == expected_text) continue;
    ++way.differing;
    if (!show_more(way)) continue;
    std::printf("  %s: %s shown as %s, expected %s\n", way.name, quantity.name, got_text.c_str(),
                expected_text.c_str());
    print_entry(e);
    print_double("program", got);
    print_double("oracle", expected);
  }
}

void print_stop_disagreement(WayTally& way, const Entry& e, bool program_stops, bool reference_stops) {
  ++way.stop_disagreements;
  if (!show_more(way)) return;
  std::printf("  %s: the program %s, the oracle %s\n", way.name, program_stops ? "stops" : "goes on",
              reference_stops ? "stops" : "goes on");
  print_entry(e);
}

// The caller compares texts and their order, so the two numbers printed here can be equal when
// only the wording differs.
void print_report_disagreement(WayTally& way, const Entry& e, const Outcome& p, const Outcome& q) {
  ++way.report_disagreements;
  if (!show_more(way)) return;
  std::printf("  %s: %zu fault reports from the program, %zu expected\n", way.name, p.reports.size(), q.reports.size());
  print_entry(e);
}

// Ulp distances and reports are recorded for every entry, even one that stops; the displays are
// compared only when both sides run to the end.
void compare_way(WayTally& way, const Entry& e, const Outcome& program) {
  const Outcome reference = run_reference(way.arithmetic, e);
  record_chain(way, e, program.chain, reference.chain);
  record_functions(way, e, program.chain, reference.chain);
  if (program.reports != reference.reports) print_report_disagreement(way, e, program, reference);

  const bool program_stops = program.flags.any() || narrowing_stops(program.chain, display_of_program);
  const bool reference_stops = reference.flags.any() || narrowing_stops(reference.chain, display_of_reference);
  // Both sides may stop and still disagree, for instance one on overflow and the other on an
  // invalid operation, so the flags have to match too.
  if (program_stops != reference_stops || !(program.flags == reference.flags)) {
    print_stop_disagreement(way, e, program_stops, reference_stops);
    return;
  }
  // Past the check above the two sides agree, so the reference speaks for both.
  if (reference_stops) {
    ++way.stops;
    // With no flag raised by the chain, a result too large for a float is what stopped the entry.
    if (!reference.flags.any()) ++way.stops_in_narrowing;
    return;
  }
  compare_displays(way, e, program.chain, reference.chain);
}

// ------------------------------------------------------------------ summary

void print_ulp_table(const char* title, const UlpRecord* way_a, const UlpRecord* way_b, const char* const* names,
                     std::size_t count) {
  std::printf("largest difference of the double results in ulp, %s:\n", title);
  std::printf("  %-12s %22s %22s\n", "", "way (a)", "way (b)");
  for (std::size_t i = 0; i < count; ++i) {
    std::printf("  %-12s %22" PRIu64 " %22" PRIu64 "\n", names[i], way_a[i].largest, way_b[i].largest);
    for (const UlpRecord* r : {&way_a[i], &way_b[i]}) {
      if (r->class_mismatches != 0) {
        std::printf("  %-12s   %" PRIu64 " results infinite or NaN on one side only\n", "", r->class_mismatches);
      }
    }
  }
}

void print_worst(const char* way_name, const char* name, const UlpRecord& r) {
  // With a largest distance of zero, no entry was ever stored in worst, so there is nothing to
  // print.
  if (r.largest == 0) return;
  std::printf("  %s, %s: %" PRIu64 " ulp\n", way_name, name, r.largest);
  print_entry(r.worst);
  print_double("program", r.got);
  print_double("oracle", r.expected);
}

void print_summary(const oracle::DrawOptions& options, const WayTally& a, const WayTally& b) {
  std::printf("model oracle: seed %" PRIu64 ", %" PRIu64 " entries drawn\n", options.seed, options.count);
  for (const WayTally* w : {&a, &b}) {
    std::printf("%s:\n  %" PRIu64 " displayed values compared, %" PRIu64 " differ\n", w->name, w->compared,
                w->differing);
    std::printf("  %" PRIu64 " entries stop the run and display nothing (%" PRIu64
                " on narrowing a result beyond the float range)\n",
                w->stops, w->stops_in_narrowing);
    std::printf("  %" PRIu64 " entries where the program and the oracle disagree on the stop, %" PRIu64
                " on the fault reports\n",
                w->stop_disagreements, w->report_disagreements);
  }
  print_ulp_table("each function on the program's own arguments", a.by_function, b.by_function, kFunctionNames,
                  kFunctionCount);
  // The table printer takes a plain array of names, which kFunctionNames already is; the chain's
  // names are copied out of their table.
  const char* chain_names[kChainCount];
  for (std::size_t i = 0; i < kChainCount; ++i) chain_names[i] = kChainQuantities[i].name;
  print_ulp_table("the chain from the entries (inherited differences included)", a.by_chain, b.by_chain, chain_names,
                  kChainCount);
  std::printf("where the largest function differences occur:\n");
  for (const WayTally* w : {&a, &b}) {
    for (std::size_t i = 0; i < kFunctionCount; ++i) print_worst(w->name, kFunctionNames[i], w->by_function[i]);
  }
}

// Only displays, stops and reports decide. Ulp distances are printed for information, and
// differences from way (b) do not fail the run.
bool way_a_agrees(const WayTally& a) {
  return a.differing == 0 && a.stop_disagreements == 0 && a.report_disagreements == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the draw options: it returns nothing unless the first argument is
  // --exhaustive, and ends the process itself on a mistake in that mode.
  if (const std::optional<oracle::ExhaustiveOptions> exhaustive = oracle::parse_exhaustive_options(argc, argv)) {
    return oracle::run_exhaustive(*exhaustive);
  }
  const std::optional<oracle::DrawOptions> options = oracle::parse_draw_options(argc, argv, "--entries", kDefaults);
  if (!options) return 2;
  // Done before any entry is drawn, since differences found with a reference that rounds wrongly
  // would say nothing about the program.
  if (!oracle::reference_rounds_like_hardware(options->seed, kHardwareChecks)) {
    std::printf("the reference arithmetic does not round like the processor: no comparison made\n");
    return 1;
  }

  WayTally way_a("way (a), every step in double", oracle::kBinary64);
  WayTally way_b("way (b), 64-bit working precision", oracle::kExtended);
  Draw draw(options->seed);
  for (std::uint64_t i = 0; i < options->count; ++i) {
    const Entry e = draw_entry(draw);
    // The program runs once per entry, and this single outcome is compared with both ways.
    const Outcome program = run_program(e);
    compare_way(way_a, e, program);
    compare_way(way_b, e, program);
  }
  print_summary(*options, way_a, way_b);
  return way_a_agrees(way_a) ? 0 : 1;
}
