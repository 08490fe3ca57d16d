// The floating-point support's base-10 logarithm against MPFR's correctly
// rounded one, over positive doubles of every exponent, subnormal ones,
// powers of two and arguments near 1 (where the result is tiny). Fails on
// any error above one unit in the last place; prints how often the result
// is not the correctly rounded one and the largest error, over those
// arguments and over the ones H passes it for float entries, step by step.
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "numerics/logarithm.hpp"
#include "options.hpp"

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

// How far the logarithm is from MPFR's over one set of arguments.
class Tally {
 public:
  explicit Tally(const char* name) : name_(name) { mpfr_init2(exact_, 256); }
  ~Tally() { mpfr_clear(exact_); }
  Tally(const Tally&) = delete;
  Tally& operator=(const Tally&) = delete;

  void record(double x) {
    ++arguments_;
    mpfr_set_d(exact_, x, MPFR_RNDN);
    mpfr_log10(exact_, exact_, MPFR_RNDN);
    const double rounded = mpfr_get_d(exact_, MPFR_RNDN);
    const double got = numerics::log10(x);
    if (got == rounded) return;
    ++not_correctly_rounded_;
    const double error = error_in_ulps(got, exact_, rounded);
    if (error > worst_) worst_ = error;
    if (error > 1.0 && ++beyond_one_ulp_ <= 10) {
      std::printf("log10(%a): expected %a, got %a (%.3f ulp)\n", x, rounded, got, error);
    }
  }

  void print() const {
    std::printf(
        "%s: %llu arguments, %llu not correctly rounded (%.3f%%), %llu beyond one ulp, largest error %.3f ulp\n", name_,
        static_cast<unsigned long long>(arguments_), static_cast<unsigned long long>(not_correctly_rounded_),
        arguments_ == 0 ? 0.0 : 100.0 * static_cast<double>(not_correctly_rounded_) / static_cast<double>(arguments_),
        static_cast<unsigned long long>(beyond_one_ulp_), worst_);
  }

  bool within_one_ulp() const { return beyond_one_ulp_ == 0; }

 private:
  const char* name_;
  mpfr_t exact_;
  std::uint64_t arguments_ = 0, not_correctly_rounded_ = 0, beyond_one_ulp_ = 0;
  double worst_ = 0;
};

// What H passes the logarithm for an entry u, drawn over the bit patterns of
// the positive finite floats: first u + 0.6, then the logarithm of that when
// it is positive (an entry below 0.4 makes it negative, a domain fault).
void record_h_arguments(std::mt19937_64& bits, Tally& first, Tally& second) {
  const double u = std::bit_cast<float>(static_cast<std::uint32_t>(bits() % 0x7f7f'ffffu + 1));
  const double a = u + 0.6;
  first.record(a);
  const double b = numerics::log10(a);
  if (b > 0) second.record(b);
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = oracle::parse_draw_options(argc, argv, "--arguments", {3'000'000, 20261222});
  if (!options) return 2;
  std::mt19937_64 bits(options->seed);
  Tally any("arguments of every kind");
  Tally first("H's first step, u + 0.6 for a float entry u");
  Tally second("H's second step, the logarithm of that");
  for (std::uint64_t i = 0; i < options->count; ++i) any.record(draw_argument(bits, i));
  for (std::uint64_t i = 0; i < options->count; ++i) record_h_arguments(bits, first, second);
  for (const Tally* t : {&any, &first, &second}) t->print();
  const bool ok = any.within_one_ulp() && first.within_one_ulp() && second.within_one_ulp();
  return ok ? 0 : 1;
}
