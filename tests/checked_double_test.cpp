// The checked arithmetic: each operation's result, bit for bit, and the
// exception it raises, as an x86 unit with its default NaN gives them; the
// same on every target.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <limits>

#include "fpu/bit_cast.hpp"
#include "fpu/checked_double.hpp"
#include "fpu/environment.hpp"
#include "support/opaque.hpp"

namespace {

using fpu::CheckedDouble;
using fpu::kDivideByZero;
using fpu::kInvalid;
using fpu::kOverflow;

// The largest finite double. Doubling it leaves the range and raises overflow, while adding it to
// an infinity must raise nothing.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Checked operands the compiler cannot fold at compile time.
constexpr auto opaque = test_support::opaque<CheckedDouble>;

// Builds an operand from its bit pattern, so that a NaN's sign, quiet bit and payload are exactly
// those the case names.
double of_bits(std::uint64_t bits) { return fpu::bit_cast<double>(bits); }

// Exponent bits all ones and bit 51, the quiet bit, set: a quiet NaN with no further payload.
constexpr std::uint64_t kPositiveNaN = 0x7ff8'0000'0000'0000u;
constexpr std::uint64_t kNegativeNaN = 0xfff8'0000'0000'0000u;  // also x86's default NaN
// Quiet, with payload bits 29 and 0 set. Narrowing drops the low 29 bits of the fraction, so bit
// 29 arrives as the float's bit 0 and bit 0 is lost.
constexpr std::uint64_t kPayloadNaN = 0x7ff8'0000'2000'0001u;
// The quiet bit is clear, which makes it signaling. Bit 29 has to stay set: with a fraction of
// zero the pattern would be negative infinity.
constexpr std::uint64_t kSignalingNaN = 0xfff0'0000'2000'0000u;

// The result is kept as bits because a comparison of doubles would fail for equal NaNs and would
// take -0 for 0.
struct Outcome {
  std::uint64_t bits;
  unsigned raised;
};

// Runs one operation between two clearings of the raised exceptions, so that a case neither sees
// what an earlier one raised nor leaves anything to the next.
template <class Operation>
Outcome outcome_of(Operation operation) {
  fpu::clear_raised();
  const double result = operation().value();
  // The operation has already run in the line above, so the exceptions read here include its own.
  Outcome o{fpu::bit_cast<std::uint64_t>(result), fpu::raised()};
  fpu::clear_raised();
  return o;
}

struct OperationCase {
  const char* what;
  // A function rather than a finished result: the arithmetic must run inside outcome_of, after the
  // clearing, and not while the table is being initialized.
  CheckedDouble (*operation)();
  std::uint64_t bits;
  // Compared for equality, so an unexpected extra exception fails the case too. Inexact and
  // underflowing results expect 0.
  unsigned raised;
};

// Operand order matters where both are NaNs, since the first is the result. The signaling NaN
// 0xfff0000020000000 comes back with bit 51 set, as 0xfff8000020000000. For the subnormal, 2^-1022
// / 2^30 is 2^-1052, still above the smallest double, 2^-1074, and therefore exact.
const OperationCase kOperationCases[] = {
    {"1 + 2", [] { return opaque(1) + opaque(2); }, fpu::bit_cast<std::uint64_t>(3.0), 0},
    {"1 / 3, inexact", [] { return opaque(1) / opaque(3); }, fpu::bit_cast<std::uint64_t>(1.0 / 3), 0},
    {"min / 2^30, underflow to a subnormal", [] { return opaque(0x1p-1022) / opaque(0x1p30); },
     fpu::bit_cast<std::uint64_t>(0x1p-1052), 0},
    {"1e-300 * 1e-300, underflow to zero", [] { return opaque(1e-300) * opaque(1e-300); }, 0, 0},
    // Finite operands, infinite result.
    {"max + max", [] { return opaque(kMax) + opaque(kMax); }, 0x7ff0'0000'0000'0000u, kOverflow},
    {"-max - max", [] { return opaque(-kMax) - opaque(kMax); }, 0xfff0'0000'0000'0000u, kOverflow},
    {"max * -2", [] { return opaque(kMax) * opaque(-2); }, 0xfff0'0000'0000'0000u, kOverflow},
    {"max / 0.5", [] { return opaque(kMax) / opaque(0.5); }, 0x7ff0'0000'0000'0000u, kOverflow},
    {"1 / 0", [] { return opaque(1) / opaque(0.0); }, 0x7ff0'0000'0000'0000u, kDivideByZero},
    {"-1 / 0", [] { return opaque(-1) / opaque(0.0); }, 0xfff0'0000'0000'0000u, kDivideByZero},
    {"denormal / -0", [] { return opaque(4.9e-324) / opaque(-0.0); }, 0xfff0'0000'0000'0000u, kDivideByZero},
    // Invalid operations without NaN operands: x86's default NaN.
    {"0 / 0", [] { return opaque(0.0) / opaque(0.0); }, kNegativeNaN, kInvalid},
    {"inf / -inf", [] { return opaque(kInf) / opaque(-kInf); }, kNegativeNaN, kInvalid},
    {"inf - inf", [] { return opaque(kInf) - opaque(kInf); }, kNegativeNaN, kInvalid},
    {"-inf + inf", [] { return opaque(-kInf) + opaque(kInf); }, kNegativeNaN, kInvalid},
    {"0 * -inf", [] { return opaque(0.0) * opaque(-kInf); }, kNegativeNaN, kInvalid},
    // Other arithmetic with infinities raises nothing.
    {"inf * -2", [] { return opaque(kInf) * opaque(-2); }, 0xfff0'0000'0000'0000u, 0},
    {"inf + max", [] { return opaque(kInf) + opaque(kMax); }, 0x7ff0'0000'0000'0000u, 0},
    {"max - -inf", [] { return opaque(kMax) - opaque(-kInf); }, 0x7ff0'0000'0000'0000u, 0},
    {"inf / 0", [] { return opaque(kInf) / opaque(0.0); }, 0x7ff0'0000'0000'0000u, 0},
    {"5 / -inf", [] { return opaque(5) / opaque(-kInf); }, 0x8000'0000'0000'0000u, 0},
    {"-inf * -inf", [] { return opaque(-kInf) * opaque(-kInf); }, 0x7ff0'0000'0000'0000u, 0},
    // A quiet NaN operand is the result, sign and payload included, and raises nothing.
    {"NaN + 1", [] { return opaque(of_bits(kPositiveNaN)) + opaque(1); }, kPositiveNaN, 0},
    {"1 - -NaN", [] { return opaque(1) - opaque(of_bits(kNegativeNaN)); }, kNegativeNaN, 0},
    {"-NaN * inf", [] { return opaque(of_bits(kNegativeNaN)) * opaque(kInf); }, kNegativeNaN, 0},
    {"0 * -NaN", [] { return opaque(0.0) * opaque(of_bits(kNegativeNaN)); }, kNegativeNaN, 0},
    {"NaN with a payload / 0", [] { return opaque(of_bits(kPayloadNaN)) / opaque(0.0); }, kPayloadNaN, 0},
    {"max * -NaN", [] { return opaque(kMax) * opaque(of_bits(kNegativeNaN)); }, kNegativeNaN, 0},
    {"NaN + -NaN: the first", [] { return opaque(of_bits(kPositiveNaN)) + opaque(of_bits(kNegativeNaN)); },
     kPositiveNaN, 0},
    {"-NaN / NaN: the first", [] { return opaque(of_bits(kNegativeNaN)) / opaque(of_bits(kPayloadNaN)); }, kNegativeNaN,
     0},
    // A signaling NaN is quieted and raises invalid operation, second operand or first.
    {"1 + signaling NaN", [] { return opaque(1) + opaque(of_bits(kSignalingNaN)); }, kSignalingNaN | 1ull << 51,
     kInvalid},
    {"NaN * signaling NaN: the first", [] { return opaque(of_bits(kPositiveNaN)) * opaque(of_bits(kSignalingNaN)); },
     kPositiveNaN, kInvalid},
    // The absolute value clears the sign bit, of a NaN too.
    {"|-NaN|", [] { return fabs(opaque(of_bits(kNegativeNaN))); }, kPositiveNaN, 0},
    {"|-inf|", [] { return fabs(opaque(-kInf)); }, 0x7ff0'0000'0000'0000u, 0},
    {"|-0|", [] { return fabs(opaque(-0.0)); }, 0, 0},
    {"|-max|", [] { return fabs(opaque(-kMax)); }, fpu::bit_cast<std::uint64_t>(kMax), 0},
};

TEST(CheckedDouble, GivesX86sResultsAndRaisesWhatX86Raises) {
  for (const OperationCase& c : kOperationCases) {
    const Outcome o = outcome_of(c.operation);
    // std::hex stays in force for the rest of the message, so both patterns are printed in
    // hexadecimal.
    EXPECT_EQ(o.bits, c.bits) << c.what << std::hex << ": got 0x" << o.bits << ", expected 0x" << c.bits;
    EXPECT_EQ(o.raised, c.raised) << c.what;
  }
}

// Here the operand itself is stored, since every case runs the same operation, and the expected
// bits are those of a float.
struct NarrowingCase {
  const char* what;
  double x;
  std::uint32_t bits;
  unsigned raised;
};

// Above the largest float, 0x1.fffffep127, the next step would be 2^128. The midpoint,
// 0x1.ffffffp127, is a tie that rounds to even, hence up to infinity with overflow; the double
// just below it rounds back down and raises nothing. An infinite operand gives infinity without
// overflow.
const NarrowingCase kNarrowingCases[] = {
    {"0.1", 0.1, fpu::bit_cast<std::uint32_t>(0.1f), 0},
    {"the largest float", 0x1.fffffep127, 0x7f7f'ffffu, 0},
    {"just below halfway past the largest float", 0x1.fffffefffffffp127, 0x7f7f'ffffu, 0},
    {"halfway past the largest float", 0x1.ffffffp127, 0x7f80'0000u, kOverflow},
    {"-1e39", -1e39, 0xff80'0000u, kOverflow},
    {"the largest double", kMax, 0x7f80'0000u, kOverflow},
    {"1e-40, underflow", 1e-40, fpu::bit_cast<std::uint32_t>(1e-40f), 0},
    {"-1e-50, underflow to zero", -1e-50, 0x8000'0000u, 0},
    {"inf", kInf, 0x7f80'0000u, 0},
    {"-inf", -kInf, 0xff80'0000u, 0},
    // A NaN keeps its sign and the upper bits of its payload.
    {"NaN", of_bits(kPositiveNaN), 0x7fc0'0000u, 0},
    {"-NaN", of_bits(kNegativeNaN), 0xffc0'0000u, 0},
    {"NaN with a payload", of_bits(kPayloadNaN), 0x7fc0'0001u, 0},
    {"signaling NaN", of_bits(kSignalingNaN), 0xffc0'0001u, kInvalid},
};

TEST(CheckedDouble, NarrowsAsX86Does) {
  for (const NarrowingCase& c : kNarrowingCases) {
    // Cleared for each case, or an overflow from one row would still be seen in the next.
    fpu::clear_raised();
    const std::uint32_t bits = fpu::bit_cast<std::uint32_t>(fpu::narrow_to_float(test_support::opaque(c.x)));
    EXPECT_EQ(bits, c.bits) << c.what << std::hex << ": got 0x" << bits << ", expected 0x" << c.bits;
    EXPECT_EQ(fpu::raised(), c.raised) << c.what;
  }
  // The table's last case raises invalid operation, which would otherwise still be set when this
  // test ends.
  fpu::clear_raised();
}

}  // namespace
