#include "exhaustive.hpp"

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "displayed.hpp"
#include "fault_reports.hpp"
#include "hardware_check.hpp"
#include "model/model.hpp"
#include "numerics/logarithm.hpp"
#include "options.hpp"
#include "reference_model.hpp"

namespace oracle {
namespace {

// ------------------------------------------------------------------ the filter
//
// An entry needs MPFR only where the two ways could display another H100
// than the program. The displayed text is a function of the float that H is
// narrowed to, so it is enough to know that every way's double lies on the
// same side of each float rounding boundary (the midpoints between floats)
// as the program's double h. With e = 2^-52, an argument a = u + 0.6 >= 1
// (the same double in the program and in way (a); within one ulp of it in
// way (b), whose sum is rounded twice), a logarithm within lambda ulps of
// log10 in the program, within half an ulp in way (a) and within one ulp
// after way (b)'s two roundings, and b = log10(a) as the program has it:
//
//   first logarithm:   |b' - b| <= Db = ((lambda + 1) b + 1/ln 10) e
//                      (the last term is way (b)'s argument, off by e·a)
//   second logarithm:  |c' - c| <= Dc = (2 lambda + 1) e |c| + Db / ((b - Db) ln 10)
//   870·c + 154:       |h' - h| <= 870 Dc + e (870 |c| + |h|)
//
// where |c| <= (|h| + 154) / 870. The filter takes twice that as its bound,
// which covers the second-order terms left out above, and lambda = 2, four
// times the half unit of the model's correctly rounded logarithm (for the C
// library's, the sample below checks the bound). An entry is let
// through without MPFR when h lies farther than the bound from both
// boundaries around its float. Where |H| < 16, 870·c + 154 cancels and the
// floats are dense: that region goes to MPFR whole. Entries below 0.4 have
// a <= 1 - 2^-26, so b < 0 in every way (log10(a) < -8e-9 lies some 2^50
// ulps below zero, beyond any logarithm's error) and the second logarithm's domain
// fault makes H -NaN with one DOMAIN report: the program must show exactly
// that. A sample of the entries the filter lets through, one in 1024 by a
// hash of the entry, is run through MPFR anyway and must keep within the
// bound (or show -NAN): a wrong filter fails the run instead of skipping.
constexpr double kEpsilon = 0x1p-52;
constexpr double kLogarithmUlps = 2;
constexpr double kInverseLn10 = 0.43429448190325182765;
constexpr double kCancellationRegion = 16;

double bound_on_difference(double h, double b) {
  const double c = (std::fabs(h) + 154) / 870;
  const double db = ((kLogarithmUlps + 1) * b + kInverseLn10) * kEpsilon;
  if (!(b > 2 * db)) return INFINITY;
  const double dc = (2 * kLogarithmUlps + 1) * kEpsilon * c + db / (b - db) * kInverseLn10;
  return 2 * (870 * dc + kEpsilon * (870 * c + std::fabs(h)));
}

// The floats on either side of h's and the midpoints to them are exact in
// double; a value strictly between the midpoints rounds to h's float.
bool clear_of_rounding_boundaries(double h, double bound) {
  const float f = static_cast<float>(h);
  const double below = (double{f} + double{std::nextafter(f, -INFINITY)}) / 2;
  const double above = (double{f} + double{std::nextafter(f, INFINITY)}) / 2;
  return h - bound > below && h + bound < above;
}

bool sampled(std::uint32_t bits) { return (bits * 0x9E37'79B1u) >> 22 == 0; }

// ---------------------------------------------------------------- the sides

double c_library_log10(double x) { return std::log10(x); }
double h_with_c_library_log10(double u) { return model::H_with_logarithm(u, c_library_log10); }
double model_positive_log10(double x) { return numerics::log10(x); }

struct Side {
  const char* name;
  double (*h)(double);               // the H under test
  double (*positive_log10)(double);  // the logarithm it uses, for the bound
};

constexpr Side kModelSide{"the model's logarithm", model::H, model_positive_log10};
constexpr Side kCLibrarySide{"the C library's log10", h_with_c_library_log10, c_library_log10};

// ------------------------------------------------------------------ tallies

constexpr const char* kWayNames[] = {"way (a)", "way (b)"};

struct Difference {
  std::uint32_t bits;
  int way;
  std::string shown, expected;
  std::uint64_t reports, expected_reports;
};

struct Tally {
  std::uint64_t checked = 0;
  std::uint64_t below_domain = 0;
  std::uint64_t let_through = 0;
  std::uint64_t to_mpfr = 0;
  std::uint64_t cancellation = 0;
  std::uint64_t near_boundary = 0;
  std::uint64_t samples = 0;
  double worst_fraction_of_bound = 0;
  std::uint64_t differing[2] = {0, 0};
  std::vector<Difference> differences;
  std::vector<std::string> filter_failures;
  std::uint64_t differing_doubles[2] = {0, 0};  // H, eH
  std::uint64_t differing_reports = 0;
  std::vector<std::string> double_differences;

  void add(const Tally& t) {
    checked += t.checked;
    below_domain += t.below_domain;
    let_through += t.let_through;
    to_mpfr += t.to_mpfr;
    cancellation += t.cancellation;
    near_boundary += t.near_boundary;
    samples += t.samples;
    worst_fraction_of_bound = std::max(worst_fraction_of_bound, t.worst_fraction_of_bound);
    for (int w = 0; w < 2; ++w) differing[w] += t.differing[w];
    differences.insert(differences.end(), t.differences.begin(), t.differences.end());
    filter_failures.insert(filter_failures.end(), t.filter_failures.begin(), t.filter_failures.end());
    for (int f = 0; f < 2; ++f) differing_doubles[f] += t.differing_doubles[f];
    differing_reports += t.differing_reports;
    double_differences.insert(double_differences.end(), t.double_differences.begin(), t.double_differences.end());
  }
};

// Equal as doubles: the same bits, or NaNs of the same sign (the payload is
// no part of what the programs show).
bool same_double(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y) && std::signbit(x) == std::signbit(y);
  return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

constexpr std::size_t kDoubleDifferencesKept = 20;

// ------------------------------------------------------------------- a worker

class Worker {
 public:
  explicit Worker(const Side& side) : side_(side) { thread_fault_reports().keep_texts = false; }

  void check(std::uint32_t bits) {
    const double u = std::bit_cast<float>(bits);
    FaultReports& reports = thread_fault_reports();
    const std::uint64_t before = reports.count;
    const double h = side_.h(u);
    const std::uint64_t report_count = reports.count - before;
    ++tally_.checked;
    const double a = u + 0.6;
    if (a < 1) {
      ++tally_.below_domain;
      const bool as_filtered = std::isnan(h) && std::signbit(h) && report_count == 1;
      if (!as_filtered) return compare_with_mpfr(bits, u, h, report_count);
      if (sampled(bits)) check_domain_sample(bits, u);
      return;
    }
    if (!(std::fabs(h) >= kCancellationRegion)) {
      ++tally_.cancellation;
      return compare_with_mpfr(bits, u, h, report_count);
    }
    const double bound = bound_on_difference(h, side_.positive_log10(a));
    if (!clear_of_rounding_boundaries(h, bound)) {
      ++tally_.near_boundary;
      return compare_with_mpfr(bits, u, h, report_count);
    }
    if (report_count != 0) return compare_with_mpfr(bits, u, h, report_count);
    ++tally_.let_through;
    if (sampled(bits)) check_bound_sample(bits, u, h, bound);
  }

  // The doubles of H(u) and eH(u, 1) and their reports against way (a)'s.
  void check_doubles(std::uint32_t bits) {
    const double u = std::bit_cast<float>(bits);
    if (std::isnan(u)) return;
    ++tally_.checked;
    FaultReports& reports = thread_fault_reports();
    const std::uint64_t before = reports.count;
    const double values[2] = {model::H(u), model::eH(u, 1.0)};
    const std::uint64_t made = reports.count - before;
    Arithmetic& k = ways_[0];
    const double h = reference_h(0, u);
    std::uint64_t expected_reports = k.reports().size();
    k.reset();
    const double expected[2] = {h, eH(k, Real(u), Real(1.0)).to_double()};
    expected_reports += k.reports().size();
    for (int f = 0; f < 2; ++f) {
      if (same_double(values[f], expected[f])) continue;
      ++tally_.differing_doubles[f];
      keep_double_difference(bits, u, f == 0 ? "H" : "eH", values[f], expected[f]);
    }
    if (made != expected_reports) {
      ++tally_.differing_reports;
      keep_double_difference(bits, u, "the number of fault reports", static_cast<double>(made),
                             static_cast<double>(expected_reports));
    }
  }

  void keep_double_difference(std::uint32_t bits, double u, const char* what, double value, double expected) {
    if (tally_.double_differences.size() >= kDoubleDifferencesKept) return;
    char text[140];
    std::snprintf(text, sizeof text, "0x%08" PRIx32 " (%.9g): %s is %a, way (a) %a", bits, u, what, value, expected);
    tally_.double_differences.emplace_back(text);
  }

  const Tally& tally() const { return tally_; }

 private:
  // H of the entry in one way, with the reports that way makes.
  double reference_h(int way, double u) {
    Arithmetic& k = ways_[way];
    k.reset();
    return H(k, Real(u)).to_double();
  }

  void compare_with_mpfr(std::uint32_t bits, double u, double h, std::uint64_t report_count) {
    ++tally_.to_mpfr;
    const std::string shown = display_of_program(h).text;
    for (int way = 0; way < 2; ++way) {
      const std::string expected = display_of_reference(reference_h(way, u)).text;
      const std::uint64_t expected_reports = ways_[way].reports().size();
      if (shown == expected && report_count == expected_reports) continue;
      ++tally_.differing[way];
      tally_.differences.push_back({bits, way, shown, expected, report_count, expected_reports});
    }
  }

  void check_domain_sample(std::uint32_t bits, double u) {
    ++tally_.samples;
    for (int way = 0; way < 2; ++way) {
      const std::string expected = display_of_reference(reference_h(way, u)).text;
      if (expected == "-NAN" && ways_[way].reports().size() == 1) continue;
      filter_failure(bits, way, "below 0.4 the filter takes -NAN with one report, MPFR shows " + expected);
    }
  }

  void check_bound_sample(std::uint32_t bits, double u, double h, double bound) {
    ++tally_.samples;
    for (int way = 0; way < 2; ++way) {
      const double expected = reference_h(way, u);
      const double fraction = std::fabs(expected - h) / bound;
      if (fraction <= 1) {
        tally_.worst_fraction_of_bound = std::max(tally_.worst_fraction_of_bound, fraction);
        continue;
      }
      char text[160];
      std::snprintf(text, sizeof text, "H is %a, MPFR's %a: %.3g times the filter's bound %a", h, expected, fraction,
                    bound);
      filter_failure(bits, way, text);
    }
  }

  void filter_failure(std::uint32_t bits, int way, const std::string& what) {
    char head[48];
    std::snprintf(head, sizeof head, "0x%08" PRIx32 " %s: ", bits, kWayNames[way]);
    tally_.filter_failures.push_back(head + what);
  }

  const Side& side_;
  Arithmetic ways_[2] = {Arithmetic(kBinary64), Arithmetic(kExtended)};
  Tally tally_;
};

// ------------------------------------------------------------------- the run

constexpr std::uint64_t kChunk = 1 << 12;

Tally check_in_parallel(const ExhaustiveOptions& options, const Side& side, unsigned threads) {
  std::atomic<std::uint64_t> next{options.first};
  const std::uint64_t end = std::uint64_t{options.last} + 1;
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      {
        Worker worker(side);
        for (std::uint64_t from = next.fetch_add(kChunk); from < end; from = next.fetch_add(kChunk)) {
          const std::uint64_t to = std::min(from + kChunk, end);
          for (std::uint64_t bits = from; bits < to; ++bits) {
            if (options.doubles) {
              worker.check_doubles(static_cast<std::uint32_t>(bits));
            } else {
              worker.check(static_cast<std::uint32_t>(bits));
            }
          }
        }
        tallies[t] = worker.tally();
      }
      mpfr_free_cache();  // MPFR keeps constants per thread; they go with it
    });
  }
  for (std::thread& w : workers) w.join();
  Tally total;
  for (const Tally& t : tallies) total.add(t);
  std::sort(total.differences.begin(), total.differences.end(), [](const Difference& x, const Difference& y) {
    return x.bits != y.bits ? x.bits < y.bits : x.way < y.way;
  });
  std::sort(total.filter_failures.begin(), total.filter_failures.end());
  std::sort(total.double_differences.begin(), total.double_differences.end());
  return total;
}

void print_tally(const Tally& t) {
  std::printf("entries checked: %" PRIu64 "\n", t.checked);
  std::printf("  below 0.4, -NAN with one DOMAIN report: %" PRIu64 "\n", t.below_domain);
  std::printf("  let through, farther than the error bound from a float rounding boundary: %" PRIu64 "\n",
              t.let_through);
  std::printf("  sent to MPFR: %" PRIu64 " (|H| < 16: %" PRIu64 ", near a rounding boundary: %" PRIu64 ")\n", t.to_mpfr,
              t.cancellation, t.near_boundary);
  std::printf("filter checked against MPFR on %" PRIu64 " sampled entries it let through: ", t.samples);
  std::printf("%zu failures, largest difference %.3g of the bound\n", t.filter_failures.size(),
              t.worst_fraction_of_bound);
  for (const std::string& f : t.filter_failures) std::printf("  filter failure at %s\n", f.c_str());
  std::printf("way (a), every step in double with a correctly rounded logarithm: %" PRIu64 " entries differ\n",
              t.differing[0]);
  std::printf("way (b), 64-bit working precision: %" PRIu64 " entries differ\n", t.differing[1]);
  for (const Difference& d : t.differences) {
    std::printf("  0x%08" PRIx32 " (%.9g) %s: H100 shown as %s, expected %s", d.bits,
                double{std::bit_cast<float>(d.bits)}, kWayNames[d.way], d.shown.c_str(), d.expected.c_str());
    if (d.reports != d.expected_reports) {
      std::printf("; %" PRIu64 " fault reports, expected %" PRIu64, d.reports, d.expected_reports);
    }
    std::printf("\n");
  }
}

void print_doubles_tally(const Tally& t) {
  std::printf("entries checked: %" PRIu64 "\n", t.checked);
  std::printf("H(u) differs from way (a)'s double for %" PRIu64 " entries, eH(u, 1) for %" PRIu64
              ", the fault reports for %" PRIu64 "\n",
              t.differing_doubles[0], t.differing_doubles[1], t.differing_reports);
  for (const std::string& d : t.double_differences) std::printf("  %s\n", d.c_str());
}

// ------------------------------------------------------------------ options

bool parse_option(ExhaustiveOptions& o, std::string_view flag, std::string_view value) {
  std::uint64_t n = 0;
  if (flag == "--first" || flag == "--last") {
    if (!parse_number(value, n, 16) || n > 0xffff'ffffu) return false;
    (flag == "--first" ? o.first : o.last) = static_cast<std::uint32_t>(n);
    return true;
  }
  if (flag == "--threads") return parse_thread_count(value, o.threads);
  if (flag == "--logarithm" && (value == "model" || value == "c-library")) {
    o.c_library_logarithm = value == "c-library";
    return true;
  }
  if (flag == "--compare" && (value == "display" || value == "doubles")) {
    o.doubles = value == "doubles";
    return true;
  }
  return false;
}

}  // namespace

std::optional<ExhaustiveOptions> parse_exhaustive_options(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != "--exhaustive") return std::nullopt;
  ExhaustiveOptions options;
  bool ok = argc % 2 == 0;
  for (int i = 2; ok && i + 1 < argc; i += 2) ok = parse_option(options, argv[i], argv[i + 1]);
  constexpr std::uint32_t kLastPositive = 0x7f7f'ffff;
  const std::uint32_t lowest = options.doubles ? 0 : 1;
  const std::uint32_t highest = options.doubles ? 0xff80'0000u : kLastPositive;
  ok = ok && options.first >= lowest && options.last <= highest && !(options.doubles && options.c_library_logarithm);
  if (!ok || options.first > options.last) {
    std::fprintf(stderr,
                 "usage: %s --exhaustive [--first HEX] [--last HEX] [--threads N] [--logarithm model|c-library]\n"
                 "         [--compare display|doubles]\n"
                 "  HEX: float bit patterns of positive finite entries, 1 to 7f7fffff, first <= last;\n"
                 "       with doubles (the model's logarithm only), any from 0 to ff800000\n",
                 argv[0]);
    std::exit(2);
  }
  return options;
}

int run_exhaustive(const ExhaustiveOptions& options) {
  if (!mpfr_buildopt_tls_p()) {
    std::printf("this MPFR keeps its state in globals, not per thread: no comparison made\n");
    return 1;
  }
  if (!reference_rounds_like_hardware(20'240'611, 2000)) {
    std::printf("the reference arithmetic does not round like the processor: no comparison made\n");
    return 1;
  }
  const Side& side = options.c_library_logarithm ? kCLibrarySide : kModelSide;
  const unsigned threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  std::printf("exhaustive check of the %s, entries 0x%08" PRIx32 " to 0x%08" PRIx32 ", H with %s, %u threads\n",
              options.doubles ? "doubles H(u) and eH(u, 1) against way (a)" : "displayed H100", options.first,
              options.last, side.name, threads);
  const Tally t = check_in_parallel(options, side, threads);
  if (options.doubles) {
    print_doubles_tally(t);
    return t.differing_doubles[0] == 0 && t.differing_doubles[1] == 0 && t.differing_reports == 0 ? 0 : 1;
  }
  print_tally(t);
  const bool clean = t.differences.empty() && t.filter_failures.empty();
  return clean ? 0 : 1;
}

}  // namespace oracle
