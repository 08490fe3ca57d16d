/*
 * Runs the same operations on the processor and in the reference arithmetic and compares the
 * results bit for bit. A case takes one operand pair from each exponent scenario and then one
 * group of narrowings. A mismatch is printed and remembered but does not end the run, so one call
 * shows them all. A single generator feeds every draw, so the order of the calls decides which
 * operands a seed produces.
 */
#include "hardware_check.hpp"

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>

#include "binary_format.hpp"
#include "reference_model.hpp"

namespace oracle {
namespace {

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  // A double of either sign with a binary exponent in [lo, hi].
  double with_exponent(int lo, int hi) {
    const int e = std::uniform_int_distribution<int>(lo, hi)(rng_);
    // The shift leaves 52 random bits, an integer below 2^52; scaled by 2^-52 and added to 1 it
    // gives an exact value in [1, 2).
    const double fraction = 1.0 + std::ldexp(static_cast<double>(rng_() >> 12), -52);
    return (rng_() & 1) ? -std::ldexp(fraction, e) : std::ldexp(fraction, e);
  }
  // The upper limit is the pattern of the largest finite float, so infinities and NaNs are not
  // drawn.
  std::uint32_t float_bits() { return std::uniform_int_distribution<std::uint32_t>(0, 0x7f7f'ffffu)(rng_); }

 private:
  std::mt19937_64 rng_;
};

struct ExponentRanges {
  int lo_a, hi_a, lo_b, hi_b;
};

// Products and quotients into the subnormal range and past the largest
// double; sums of subnormals and of the largest doubles; ordinary values.
constexpr ExponentRanges kScenarios[] = {
    {-560, -500, -560, -500}, {-1074, -1022, -10, 10}, {500, 523, 500, 523},
    {1000, 1023, 1000, 1023}, {-20, 20, -20, 20},      {-1074, -1000, 1000, 1023},
};

// Unlike ==, this tells +0 from -0 and lets two NaNs with the same bits match.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool agrees(const char* what, double a, double b, double hardware, double reference) {
  if (same_bits(hardware, reference)) return true;
  std::printf("the reference %s of %a and %a gives %a, the processor %a\n", what, a, b, reference, hardware);
  return false;
}

bool check_operations(Operands& operands, const ExponentRanges& r) {
  Arithmetic k(kBinary64);
  const double a = operands.with_exponent(r.lo_a, r.hi_a), b = operands.with_exponent(r.lo_b, r.hi_b);
  const Real ra(a), rb(b);
  bool ok = agrees("sum", a, b, a + b, k.add(ra, rb).to_double());
  // The call stands to the left of && so that it still runs and prints after an earlier
  // disagreement.
  ok = agrees("difference", a, b, a - b, k.sub(ra, rb).to_double()) && ok;
  ok = agrees("product", a, b, a * b, k.mul(ra, rb).to_double()) && ok;
  ok = agrees("quotient", a, b, a / b, k.div(ra, rb).to_double()) && ok;
  ok = agrees("quotient", b, a, b / a, k.div(rb, ra).to_double()) && ok;
  return ok;
}

float reference_narrowing(double x) {
  Real narrowed;
  round_to_format(narrowed.get(), Real(x).get(), kBinary32);
  return narrowed.to_float();
}

// A float, the halfway point to the next float up (exact in double), and
// the doubles beside it.
bool check_narrowing(Operands& operands) {
  const std::uint32_t bits = operands.float_bits();
  const double low = std::bit_cast<float>(bits), high = std::bit_cast<float>(bits + 1);
  // For the largest float, bits + 1 is infinity and the average would be useless. The midpoint
  // between 0x1.fffffep+127 and 2^128 is written out instead; it is the tie at which narrowing
  // starts to overflow.
  const double halfway = bits == 0x7f7f'ffffu ? 0x1.ffffffp+127 : low + (high - low) / 2;
  const double candidates[] = {low,
                               halfway,
                               std::nextafter(halfway, 0.0),
                               std::nextafter(halfway, INFINITY),
                               -halfway,
                               operands.with_exponent(-160, 130)};
  bool ok = true;
  for (const double x : candidates) {
    const float hardware = static_cast<float>(x), reference = reference_narrowing(x);
    if (std::bit_cast<std::uint32_t>(hardware) == std::bit_cast<std::uint32_t>(reference)) continue;
    std::printf("the reference narrowing of %a gives %a, the processor %a\n", x, static_cast<double>(reference),
                static_cast<double>(hardware));
    ok = false;
  }
  return ok;
}

}  // namespace

bool reference_rounds_like_hardware(std::uint64_t seed, std::uint64_t cases) {
  Operands operands(seed);
  bool ok = true;
  for (std::uint64_t i = 0; i < cases; ++i) {
    for (const ExponentRanges& r : kScenarios) ok = check_operations(operands, r) && ok;
    ok = check_narrowing(operands) && ok;
  }
  return ok;
}

}  // namespace oracle
