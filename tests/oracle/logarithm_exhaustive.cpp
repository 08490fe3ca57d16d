/*
 * Sweeps a range of floats in numeric order and counts the arguments on which numerics::log10
 * misses the correctly rounded value. Command-line options become a LogarithmSweep, worker threads
 * draw chunks of the range from a shared counter, and a Checker per thread compares results and
 * fills its own tally. The expected value comes from the log10l filter where it can decide and
 * from MPFR elsewhere, with a sample of filter decisions confirmed by MPFR. Tallies are added up
 * once the workers have been joined, then printed together with the substitutes' and turned into
 * the exit status.
 */
#include "logarithm_exhaustive.hpp"

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "logarithm_reference.hpp"
#include "options.hpp"
#include "numerics/logarithm.hpp"
#include "numerics/logarithm_paths.hpp"

namespace oracle {
namespace {

// ------------------------------------------------------------ float order
//
// The floats in increasing order: index 0 is -infinity... the top is
// +infinity (NaNs left out). a = u + 0.6 and its logarithm never decrease
// along it, so an argument is new exactly when it differs from the one of
// the float before.
constexpr std::uint32_t kSignBit = 0x8000'0000u;

// Negative floats have bit patterns that grow with magnitude, so complementing reverses them;
// setting the sign bit lifts the others above. The largest negative finite float, ff7fffff, maps
// to 00800000, -0 to 7fffffff and +0 to 80000000, so consecutive indices are neighbouring floats.
std::uint32_t order_of(float u) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(u);
  return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
}

// The inverse of order_of: indices with the top bit set are the non-negative floats.
float float_at(std::uint32_t order) {
  return std::bit_cast<float>((order & kSignBit) != 0 ? order & ~kSignBit : ~order);
}

// ------------------------------------------------------------------ tallies

struct StepTally {
  // For arguments that go through Checker::check, this equals by_filter + by_mpfr.
  std::uint64_t distinct = 0;       // arguments checked, each once
  std::uint64_t by_filter = 0;      // settled by log10l
  std::uint64_t by_mpfr = 0;        // settled by MPFR
  std::uint64_t accurate_path = 0;  // where the fast path's test sent it on
  std::uint64_t wrong = 0;          // not correctly rounded
  std::vector<std::string> examples;

  void add(const StepTally& t) {
    distinct += t.distinct;
    by_filter += t.by_filter;
    by_mpfr += t.by_mpfr;
    accurate_path += t.accurate_path;
    wrong += t.wrong;
    examples.insert(examples.end(), t.examples.begin(), t.examples.end());
  }
};

// What one worker gathers, or the sum over workers. steps[0] holds the arguments a, steps[1] their
// positive logarithms. Counts add up, while the worst filter error combines as a maximum.
struct SweepTally {
  std::uint64_t entries = 0;
  StepTally steps[2];
  std::uint64_t samples = 0;  // filter decisions checked against MPFR
  double worst_filter_error = 0;
  std::vector<std::string> filter_failures;

  void add(const SweepTally& t) {
    entries += t.entries;
    for (int s = 0; s < 2; ++s) steps[s].add(t.steps[s]);
    samples += t.samples;
    worst_filter_error = std::max(worst_filter_error, t.worst_filter_error);
    filter_failures.insert(filter_failures.end(), t.filter_failures.begin(), t.filter_failures.end());
  }
};

// The cap holds per Checker and step, so a merged tally can list up to 20 examples per thread. The
// count of wrong results goes on past it.
constexpr std::size_t kExamplesKept = 20;

// ------------------------------------------------------------------- a worker

class Checker {
 public:
  // Where the filter is not available, a request for it falls back to MPFR on every argument.
  explicit Checker(bool filter) : filter_(filter && ExtendedFilter::available()) {}

  // The correctly rounded log10(x), with numerics::log10(x) checked against it.
  double check(double x, StepTally& step) {
    ++step.distinct;
    const double expected = correctly_rounded(x, step);
    const double got = numerics::log10(x);
    // A NaN from the fast path means it declined to decide. This is only counted; the verdict
    // below concerns log10 as a whole.
    if (std::isnan(numerics::logarithm_paths::fast_or_nan(x))) ++step.accurate_path;
    // A NaN result also counts as wrong here, since it compares unequal to anything.
    if (got != expected) {
      ++step.wrong;
      if (step.examples.size() < kExamplesKept) {
        char text[120];
        std::snprintf(text, sizeof text, "log10(%a): %a, correctly rounded %a", x, got, expected);
        step.examples.emplace_back(text);
      }
    }
    // The reference value is returned rather than log10's own, so a wrong first step does not
    // distort the second step's argument.
    return expected;
  }

  SweepTally& tally() { return tally_; }

 private:
  double correctly_rounded(double x, StepTally& step) {
    const std::optional<FilterDecision> decision = filter_ ? filter_decider_.decided(x) : std::nullopt;
    if (!decision) {
      ++step.by_mpfr;
      return mpfr_(x);
    }
    ++step.by_filter;
    // A sampled argument still counts as settled by the filter; its MPFR evaluation goes into
    // samples, not by_mpfr.
    if (sampled(x)) check_sample(x, *decision);
    return decision->rounded;
  }

  void check_sample(double x, const FilterDecision& decision) {
    ++tally_.samples;
    // This call must come before error_in_ulps, which is not given x and measures against the
    // logarithm just computed.
    const double exact = mpfr_(x);
    const double error = mpfr_.error_in_ulps(decision.wide);
    tally_.worst_filter_error = std::max(tally_.worst_filter_error, error);
    // Both conditions matter: a correct rounding reached with an error above the limit is still a
    // failure, because the filter's decisions rest on that limit.
    if (exact == decision.rounded && error <= kFilterErrorLimit) return;
    char text[160];
    std::snprintf(text, sizeof text, "log10(%a): the filter took %a, MPFR %a; log10l off by %.3g ulp", x,
                  decision.rounded, exact, error);
    tally_.filter_failures.emplace_back(text);
  }

  bool filter_;
  ExtendedFilter filter_decider_;
  CorrectlyRounded mpfr_;
  SweepTally tally_;
};

// Both steps for the floats of [from, to) in order: what the float before
// gives decides which arguments are new.
void sweep_range(Checker& checker, std::uint32_t from, std::uint32_t to) {
  SweepTally& t = checker.tally();
  for (std::uint32_t order = from; order < to; ++order) {
    ++t.entries;
    const double a = double{float_at(order)} + 0.6;
    const double a_before = double{float_at(order - 1)} + 0.6;  // order 0 is never swept
    // Counting an argument at the lowest float that gives it lets chunks work independently
    // without repeating one at their borders. For instance, positive u below 2^-54 are under half
    // a unit in the last place of 0.6, so they all give a = 0.6 and are skipped.
    if (!(a > 0) || std::isinf(a) || a == a_before) continue;
    const double b = checker.check(a, t.steps[0]);
    // The float before's second argument: correctly rounded where the sweep
    // finds the first step so, which its count of wrong ones then says.
    const double b_before = a_before > 0 ? numerics::log10(a_before) : -INFINITY;
    // An a up to 1 has no positive logarithm and no second step. For u near 99.4, a is near 100
    // and b near 2, so log10 is checked near 2 as well; neighbouring a that share one b are
    // checked once.
    if (b > 0 && b != b_before) checker.check(b, t.steps[1]);
  }
}

constexpr std::uint32_t kChunk = 1 << 14;

// The shared counter has 64 bits because each worker draws one chunk past the end before stopping.
// For the full range, end is ff800000, and 512 such draws would bring a 32-bit counter back to 0.
SweepTally sweep_in_parallel(const LogarithmSweep& sweep, unsigned threads) {
  const std::uint32_t first = order_of(sweep.from);
  const std::uint64_t end = std::uint64_t{order_of(sweep.to)} + 1;
  std::atomic<std::uint64_t> next{first};
  std::vector<SweepTally> tallies(threads);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) {
    workers.emplace_back([&, i] {
      {
        // The inner braces destroy the Checker, with its MPFR state, before the thread's cache is
        // freed.
        Checker checker(sweep.filter);
        for (std::uint64_t from = next.fetch_add(kChunk); from < end; from = next.fetch_add(kChunk)) {
          sweep_range(checker, static_cast<std::uint32_t>(from),
                      static_cast<std::uint32_t>(std::min<std::uint64_t>(from + kChunk, end)));
        }
        // Each worker writes only its own slot, and the vector never grows, so no lock is needed;
        // the slots are read after the joins.
        tallies[i] = std::move(checker.tally());
      }
      mpfr_free_cache();  // MPFR keeps constants per thread; they go with it
    });
  }
  for (std::thread& w : workers) w.join();
  SweepTally total;
  for (const SweepTally& t : tallies) total.add(t);
  return total;
}

// An infinite argument's substitute, the largest double, is the second
// step's argument there; its logarithm is a third. A NaN and +infinity come
// back as they are.
SweepTally check_substitutes(bool filter) {
  Checker checker(filter);
  StepTally& step = checker.tally().steps[1];
  // The inner check runs first and returns about 308.25, which the outer one then takes, giving
  // about 2.489.
  checker.check(checker.check(DBL_MAX, step), step);
  const bool passed_through = std::isnan(numerics::log10(NAN)) && numerics::log10(INFINITY) == INFINITY;
  if (!passed_through) {
    ++step.wrong;
    step.examples.emplace_back("a NaN or +infinity does not come back as it is");
  }
  return checker.tally();
}

void print_step(const char* name, const StepTally& s) {
  std::printf("%s: %" PRIu64 " distinct arguments (%" PRIu64 " settled by log10l, %" PRIu64 " by MPFR; %" PRIu64
              " through the accurate path), %" PRIu64 " not correctly rounded\n",
              name, s.distinct, s.by_filter, s.by_mpfr, s.accurate_path, s.wrong);
  for (const std::string& e : s.examples) std::printf("  %s\n", e.c_str());
}

void print_sweep(const SweepTally& t, const SweepTally& substitutes) {
  std::printf("floats swept: %" PRIu64 "\n", t.entries);
  print_step("first step, a = u + 0.6 > 0", t.steps[0]);
  print_step("second step, log10(a) > 0", t.steps[1]);
  print_step("fault substitutes, log10(DBL_MAX) and its logarithm", substitutes.steps[1]);
  std::printf("filter checked against MPFR on %" PRIu64
              " sampled arguments it settled: %zu failures, log10l's"
              " largest error %.3g ulp (allowed %.3g)\n",
              t.samples, t.filter_failures.size(), t.worst_filter_error, kFilterErrorLimit);
  for (const std::string& f : t.filter_failures) std::printf("  filter failure: %s\n", f.c_str());
}

// ------------------------------------------------------------------ options

bool parse_option(LogarithmSweep& s, std::string_view flag, const char* value) {
  if (flag == "--from" || flag == "--to") {
    char* end = nullptr;
    const float u = std::strtof(value, &end);
    // Empty text, trailing characters, NaN and infinities are refused, and so is an overflow such
    // as 1e39, which strtof turns into infinity.
    if (*value == '\0' || *end != '\0' || !std::isfinite(u)) return false;
    (flag == "--from" ? s.from : s.to) = u;
    return true;
  }
  if (flag == "--threads") return parse_thread_count(value, s.threads);
  if (flag == "--filter" && (std::string_view(value) == "extended" || std::string_view(value) == "none")) {
    s.filter = std::string_view(value) == "extended";
    return true;
  }
  return false;
}

}  // namespace

std::optional<LogarithmSweep> parse_logarithm_sweep(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != "--exhaustive") return std::nullopt;
  LogarithmSweep sweep;
  // The program name, the mode and flag-value pairs make argc even; a flag without its value makes
  // it odd.
  bool ok = argc % 2 == 0;
  for (int i = 2; ok && i + 1 < argc; i += 2) ok = parse_option(sweep, argv[i], argv[i + 1]);
  if (!ok || !(sweep.from <= sweep.to)) {
    std::fprintf(stderr,
                 "usage: %s --exhaustive [--from U] [--to U] [--threads N] [--filter extended|none]\n"
                 "  U: finite floats, from <= to (default: all of them)\n",
                 argv[0]);
    std::exit(2);
  }
  return sweep;
}

int run_logarithm_sweep(const LogarithmSweep& sweep) {
  // Workers use MPFR concurrently, which needs per-thread state. The status is 1 so that a skipped
  // comparison does not pass for a success.
  if (!mpfr_buildopt_tls_p()) {
    std::printf("this MPFR keeps its state in globals, not per thread: no comparison made\n");
    return 1;
  }
  // hardware_concurrency may return 0 when the number is unknown; without the minimum of 1, no
  // worker would start and nothing would be checked.
  const unsigned threads = sweep.threads != 0 ? sweep.threads : std::max(1u, std::thread::hardware_concurrency());
  const bool filtered = sweep.filter && ExtendedFilter::available();
  std::printf("numerics::log10 on every argument of H for the floats u from %a to %a, %s, %u threads\n",
              double{sweep.from}, double{sweep.to},
              filtered ? "log10l where it settles the rounding, MPFR elsewhere" : "MPFR on every argument", threads);
  const SweepTally t = sweep_in_parallel(sweep, threads);
  const SweepTally substitutes = check_substitutes(sweep.filter);
  print_sweep(t, substitutes);
  const bool ok =
      t.steps[0].wrong == 0 && t.steps[1].wrong == 0 && substitutes.steps[1].wrong == 0 && t.filter_failures.empty();
  return ok ? 0 : 1;
}

}  // namespace oracle
