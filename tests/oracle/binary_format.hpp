// IEEE binary formats emulated with MPFR: a value is first rounded to the
// format's precision in MPFR's wide exponent range, then brought into the
// format's range with gradual underflow and overflow to infinity, with the
// ternary value carried along so that nothing is rounded twice.
#pragma once

#include <mpfr.h>

#include <string>

namespace oracle {

struct BinaryFormat {
  mpfr_prec_t precision;
  // MPFR exponents, significand in [1/2, 1): the smallest subnormal is
  // 2^(emin - 1), the largest finite value is just below 2^emax.
  mpfr_exp_t emin;
  mpfr_exp_t emax;
};

inline constexpr BinaryFormat kBinary32{24, -148, 128};
inline constexpr BinaryFormat kBinary64{53, -1073, 1024};
// The x87 register format: 64-bit significand, 15-bit exponent.
inline constexpr BinaryFormat kExtended{64, -16444, 16384};

// x holds a result already rounded to format.precision bits (ternary value
// `ternary` against the exact result) with an unbounded exponent; rounds it
// into the format's range, to nearest, ties to even. Returns true when a
// finite result overflowed to infinity.
bool fit_to_range(mpfr_ptr x, int ternary, const BinaryFormat& format);

// Rounds x, held at any precision, to the format. x must not alias result;
// result's precision is set to the format's. Returns true on overflow.
bool round_to_format(mpfr_ptr result, mpfr_srcptr x, const BinaryFormat& format);

// Converts a decimal string of the entry grammar to the nearest binary32,
// or returns false when MPFR does not read the whole string as a number.
bool decimal_to_binary32(const std::string& text, float& value);

}  // namespace oracle
