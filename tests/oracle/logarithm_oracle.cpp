// numerics::log10 against MPFR's correctly rounded logarithm: the result,
// and each of its two paths on its own, must be the correctly rounded value
// on every argument drawn, of every kind: any positive double, subnormal
// ones, powers of two, powers of ten and their neighbours, arguments near 1
// (where the result is tiny), the largest doubles and the arguments H passes
// it for float entries.
//
//   logarithm_oracle [--arguments N] [--seed N]   N draws of each kind
//   logarithm_oracle --exhaustive [...]           every argument of H (logarithm_exhaustive.hpp)
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "logarithm_exhaustive.hpp"
#include "logarithm_reference.hpp"
#include "numerics/logarithm.hpp"
#include "numerics/logarithm_paths.hpp"
#include "options.hpp"

namespace {

using Bits = std::mt19937_64;

double any_positive(Bits& bits) { return std::bit_cast<double>(bits() % 0x7fef'ffff'ffff'ffffu + 1); }

double near_one(Bits& bits) {
  const double offset = std::ldexp(static_cast<double>(bits() >> 11), -53 - static_cast<int>(bits() % 40));
  return (bits() & 1) != 0 ? 1.0 + offset : 1.0 - offset / 2;
}

double power_of_two(Bits& bits) { return std::ldexp(1.0, static_cast<int>(bits() % 2098) - 1074); }

double subnormal(Bits& bits) { return std::bit_cast<double>(bits() % 0x000f'ffff'ffff'ffffu + 1); }

// 10^n rounded, for every n from -320 (subnormal) to 308, and
// the doubles up to three units in the last place on either side of it.
double near_power_of_ten(Bits& bits) {
  const int n = static_cast<int>(bits() % 629) - 320;
  const std::string text = "1e" + std::to_string(n);
  const double power = std::strtod(text.c_str(), nullptr);
  const std::int64_t step = static_cast<std::int64_t>(bits() % 7) - 3;
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(power) + step);
}

double huge(Bits& bits) { return std::bit_cast<double>(0x7fef'ffff'ffff'ffffu - bits() % (std::uint64_t{1} << 58)); }

// What H passes the logarithm for an entry u of either sign: u + 0.6 when
// positive, or the logarithm of that when positive.
double h_argument(Bits& bits) {
  for (;;) {
    const double u = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    const double a = u + 0.6;
    if (!(a > 0) || std::isinf(a)) continue;
    if ((bits() & 1) == 0) return a;
    const double b = numerics::log10(a);
    if (b > 0) return b;
  }
}

struct Kind {
  const char* name;
  double (*draw)(Bits&);
};

constexpr Kind kKinds[] = {
    {"any positive double", any_positive},
    {"near 1", near_one},
    {"powers of two", power_of_two},
    {"subnormal", subnormal},
    {"powers of ten and neighbours", near_power_of_ten},
    {"the largest doubles", huge},
    {"H's arguments for float entries", h_argument},
};

struct Tally {
  std::uint64_t arguments = 0, accurate_path = 0;
  std::uint64_t wrong = 0, wrong_fast = 0, wrong_accurate = 0;
};

class Check {
 public:
  void record(double x, Tally& t) {
    ++t.arguments;
    const double expected = mpfr_(x);
    const double fast = numerics::logarithm_paths::fast_or_nan(x);
    if (std::isnan(fast))
      ++t.accurate_path;
    else if (fast != expected)
      report(x, "the fast path", fast, expected, t.wrong_fast);
    const double accurate = numerics::logarithm_paths::accurate(x);
    if (accurate != expected) report(x, "the accurate path", accurate, expected, t.wrong_accurate);
    const double got = numerics::log10(x);
    if (got != expected) report(x, "log10", got, expected, t.wrong);
  }

 private:
  void report(double x, const char* what, double got, double expected, std::uint64_t& count) {
    if (++count <= 5) {
      std::printf("%s(%a): %a, correctly rounded %a (%.3f ulp off)\n", what, x, got, expected,
                  mpfr_.error_in_ulps(got));
    }
  }

  oracle::CorrectlyRounded mpfr_;
};

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<oracle::LogarithmSweep> sweep = oracle::parse_logarithm_sweep(argc, argv)) {
    return oracle::run_logarithm_sweep(*sweep);
  }
  const auto options = oracle::parse_draw_options(argc, argv, "--arguments", {1'000'000, 20261222});
  if (!options) return 2;
  Bits bits(options->seed);
  Check check;
  bool ok = true;
  std::printf("logarithm oracle: seed %" PRIu64 ", %" PRIu64 " arguments of each kind\n", options->seed,
              options->count);
  for (const Kind& kind : kKinds) {
    Tally t;
    for (std::uint64_t i = 0; i < options->count; ++i) check.record(kind.draw(bits), t);
    std::printf("%s: %" PRIu64 " arguments, %" PRIu64 " through the accurate path; not correctly rounded: %" PRIu64
                " (fast path %" PRIu64 ", accurate path %" PRIu64 ")\n",
                kind.name, t.arguments, t.accurate_path, t.wrong, t.wrong_fast, t.wrong_accurate);
    ok = ok && t.wrong == 0 && t.wrong_fast == 0 && t.wrong_accurate == 0;
  }
  return ok ? 0 : 1;
}
