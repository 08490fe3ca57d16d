// Random decimal strings of the entry grammar, [sign] digits [. digits]
// [e|E [sign] digits], aimed at the hard cases of rounding to binary32:
// long digit strings, leading and trailing zeros, subnormal and overflowing
// magnitudes, exact halfway points between adjacent floats and values just
// beside them, exponents far out of range.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace oracle {

enum class StringKind { random_digits, near_float, halfway, extreme_magnitude, zero };
inline constexpr std::size_t kStringKindCount = 5;

const char* kind_name(StringKind kind);

struct DecimalCase {
  std::string text;
  StringKind kind;
  // Where the string is built around known floats: the bits it must round
  // to, known from the construction alone.
  std::optional<std::uint32_t> rounds_to;
};

// A decimal value: digits × 10^power; the digits have no leading zero
// unless they are "0".
struct Decimal {
  std::string digits;
  long power;
};

class DecimalStrings {
 public:
  explicit DecimalStrings(std::uint64_t seed) : rng_(seed) {}
  DecimalCase next();

 private:
  std::uint64_t between(std::uint64_t lo, std::uint64_t hi);
  long signed_between(long lo, long hi);
  bool chance(unsigned percent) { return between(0, 99) < percent; }
  std::size_t some_zeros() { return between(1, chance(50) ? 3 : 300); }
  std::string random_digits(std::size_t count);
  std::string leading_nonzero_digits(std::size_t count);
  std::string optional_plus() { return chance(50) ? "+" : ""; }
  std::string any_sign();
  std::uint32_t float_bits();
  Decimal nudged(const Decimal& d, bool up, bool allow_last_place);
  std::string exponent_text(long exponent);
  std::string huge_exponent_text();
  long point_position(const Decimal& d);
  std::string layout(const Decimal& d);

  DecimalCase random_case();
  DecimalCase near_float_case();
  DecimalCase halfway_case();
  DecimalCase extreme_magnitude_case();
  DecimalCase zero_case();
  DecimalCase signed_case(StringKind kind, const Decimal& d, std::optional<std::uint32_t> magnitude_bits);

  std::mt19937_64 rng_;
};

}  // namespace oracle
