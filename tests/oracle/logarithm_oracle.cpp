// The floating-point support's base-10 logarithm against MPFR's correctly
// rounded one, over positive doubles of every exponent, subnormal ones,
// powers of two and arguments near 1 (where the result is tiny). Fails on
// any error above one unit in the last place; prints how often the result
// is not the correctly rounded one and the largest error.
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "options.hpp"
#include "numerics/logarithm.hpp"

namespace {

double draw_argument(std::mt19937_64& bits, std::uint64_t i) {
  switch (i % 4) {
    case 0:  // any positive finite double
      return std::bit_cast<double>(bits() % 0x7fef'ffff'ffff'ffffu + 1);
    case 1:  // just above or below 1
      return 1.0 + std::ldexp(static_cast<double>(bits() >> 11), -53 - static_cast<int>(bits() % 30)) *
                       ((bits() & 1) != 0 ? 1.0 : -0.5);
    case 2:  // a power of two, subnormal ones included
      return std::ldexp(1.0, static_cast<int>(bits() % 2098) - 1074);
    default:  // what the programs take the logarithm of: viscosity + 0.6, and its logarithm
      return 1.0 + std::ldexp(static_cast<double>(bits() >> 11), -53) * 1e4;
  }
}

// |got - exact| in units in the last place of the correctly rounded value.
double error_in_ulps(double got, mpfr_t exact, double rounded) {
  mpfr_t difference;
  mpfr_init2(difference, 256);
  mpfr_sub_d(difference, exact, got, MPFR_RNDN);
  const double ulp = std::nextafter(std::fabs(rounded), INFINITY) - std::fabs(rounded);
  const double error = std::fabs(mpfr_get_d(difference, MPFR_RNDN)) / ulp;
  mpfr_clear(difference);
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = oracle::parse_draw_options(argc, argv, "--arguments", {3'000'000, 20261222});
  if (!options) return 2;
  std::mt19937_64 bits(options->seed);
  mpfr_t exact;
  mpfr_init2(exact, 256);
  std::uint64_t not_correctly_rounded = 0, beyond_one_ulp = 0;
  double worst = 0;
  for (std::uint64_t i = 0; i < options->count; ++i) {
    const double x = draw_argument(bits, i);
    mpfr_set_d(exact, x, MPFR_RNDN);
    mpfr_log10(exact, exact, MPFR_RNDN);
    const double rounded = mpfr_get_d(exact, MPFR_RNDN);
    const double got = numerics::log10(x);
    if (got == rounded) continue;
    ++not_correctly_rounded;
    const double error = error_in_ulps(got, exact, rounded);
    if (error > worst) worst = error;
    if (error > 1.0) {
      ++beyond_one_ulp;
      if (beyond_one_ulp <= 10) std::printf("log10(%a): expected %a, got %a (%.3f ulp)\n", x, rounded, got, error);
    }
  }
  mpfr_clear(exact);
  std::printf("arguments: %llu\nnot correctly rounded: %llu\nbeyond one ulp: %llu\nlargest error: %.3f ulp\n",
              static_cast<unsigned long long>(options->count), static_cast<unsigned long long>(not_correctly_rounded),
              static_cast<unsigned long long>(beyond_one_ulp), worst);
  return beyond_one_ulp == 0 ? 0 : 1;
}
