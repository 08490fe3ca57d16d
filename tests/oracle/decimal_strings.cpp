#include "decimal_strings.hpp"

#include <gmpxx.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace oracle {
namespace {

constexpr std::uint32_t kSignBit = 0x8000'0000u;
constexpr std::uint32_t kLargestFinite = 0x7f7f'ffffu;

// The floats at the edges of the format and of its subnormal range.
constexpr std::uint32_t kEdgeBits[] = {0x0000'0000u, 0x0000'0001u, 0x0000'0002u,  0x0000'0003u,
                                       0x007f'fffeu, 0x007f'ffffu, 0x0080'0000u,  0x0080'0001u,
                                       0x3f80'0000u, 0x7f7f'fffeu, kLargestFinite};

// significand × 2^exponent, exactly.
struct Binary {
  mpz_class significand;
  long exponent;
};

// The value of the float with these bits, sign bit clear.
Binary float_value(std::uint32_t bits) {
  const std::uint32_t biased = bits >> 23, fraction = bits & 0x7f'ffffu;
  if (biased == 0) return {mpz_class(fraction), -149};
  return {mpz_class(fraction | 0x80'0000u), static_cast<long>(biased) - 150};
}

// The point halfway between that float and the next one up (2^128 above
// the largest finite float).
Binary halfway_above(std::uint32_t bits) {
  const Binary b = float_value(bits);
  return {2 * b.significand + 1, b.exponent - 1};
}

// s × 2^-k = s × 5^k × 10^-k: every binary fraction has a finite decimal form.
Decimal exact_decimal(const Binary& b) {
  mpz_class n = b.significand;
  if (b.exponent >= 0) {
    n <<= static_cast<mp_bitcnt_t>(b.exponent);
    return {n.get_str(), 0};
  }
  mpz_class five_power;
  mpz_ui_pow_ui(five_power.get_mpz_t(), 5, static_cast<unsigned long>(-b.exponent));
  n *= five_power;
  return {n.get_str(), b.exponent};
}

// The "%.*e" form of a double: d.ddd e±x as digits and a power.
Decimal printed_decimal(double x, int precision) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", precision, x);
  std::string digits;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const long exponent = std::strtol(p + 1, nullptr, 10);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {"0", 0};
  return {digits.substr(first), exponent - precision};
}

}  // namespace

const char* kind_name(StringKind kind) {
  switch (kind) {
    case StringKind::random_digits: return "random digit strings";
    case StringKind::near_float: return "floats written out, and their close neighbours";
    case StringKind::halfway: return "halfway points, and one digit above or below";
    case StringKind::extreme_magnitude: return "subnormal, overflowing and far-out magnitudes";
    case StringKind::zero: return "zeros";
  }
  return "?";
}

std::uint64_t DecimalStrings::between(std::uint64_t lo, std::uint64_t hi) {
  return std::uniform_int_distribution<std::uint64_t>(lo, hi)(rng_);
}

long DecimalStrings::signed_between(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng_); }

std::string DecimalStrings::random_digits(std::size_t count) {
  std::string s(count, '0');
  for (char& c : s) c = static_cast<char>('0' + between(0, 9));
  return s;
}

std::string DecimalStrings::leading_nonzero_digits(std::size_t count) {
  std::string s = random_digits(count);
  s[0] = static_cast<char>('1' + between(0, 8));
  return s;
}

std::string DecimalStrings::any_sign() {
  const std::uint64_t r = between(0, 2);
  return r == 0 ? "-" : r == 1 ? "+" : "";
}

std::uint32_t DecimalStrings::float_bits() {
  if (chance(10)) return kEdgeBits[between(0, std::size(kEdgeBits) - 1)];
  if (chance(10)) return static_cast<std::uint32_t>(between(0, 0x7f'ffffu));  // subnormal
  return static_cast<std::uint32_t>(between(0, kLargestFinite));
}

// The value moved by one unit of a digit z places past its last digit (z = 0:
// the last digit itself). A float written out exactly ends in a place below
// half its spacing, a halfway point in a place no larger than half the
// spacing, so the move never crosses the float or the point next to it.
Decimal DecimalStrings::nudged(const Decimal& d, bool up, bool allow_last_place) {
  const long z = allow_last_place && chance(40) ? 0 : signed_between(1, chance(50) ? 5 : 300);
  mpz_class n(d.digits);
  mpz_class ten_power;
  mpz_ui_pow_ui(ten_power.get_mpz_t(), 10, static_cast<unsigned long>(z));
  n *= ten_power;
  if (up) {
    n += 1;
  } else {
    n -= 1;
  }
  return {n.get_str(), d.power - z};
}

std::string DecimalStrings::exponent_text(long exponent) {
  std::string text = chance(50) ? "e" : "E";
  text += exponent < 0 ? "-" : optional_plus();
  if (chance(15)) text.append(some_zeros(), '0');
  text += std::to_string(exponent < 0 ? -exponent : exponent);
  return text;
}

// An exponent of 20 to 40 digits, far past any range.
std::string DecimalStrings::huge_exponent_text() {
  std::string text = chance(50) ? "e" : "E";
  text += chance(50) ? "-" : optional_plus();
  return text + leading_nonzero_digits(between(20, 40));
}

// Where the point goes among the digits: the count of digits before it,
// negative for zeros between the point and the digits.
long DecimalStrings::point_position(const Decimal& d) {
  const long length = static_cast<long>(d.digits.size());
  if (chance(2)) {  // thousands of zeros, made up for by the exponent
    const long zeros = signed_between(1'000, 5'000);
    return chance(50) ? -zeros : length + zeros;
  }
  const std::uint64_t form = between(0, 2);
  const long point = form == 0 ? length + d.power : form == 1 ? 1 : signed_between(-40, length + 40);
  return point < -400 || point > length + 400 ? 1 : point;  // too long to write without an exponent
}

// Writes d with the point anywhere, the exponent adjusted, and now and then
// leading zeros, trailing zeros, a bare point or a zero exponent.
std::string DecimalStrings::layout(const Decimal& d) {
  const long length = static_cast<long>(d.digits.size());
  const long point = point_position(d);
  const long exponent = d.power + length - point;

  std::string integer, fraction;
  if (point <= 0) {
    fraction = std::string(static_cast<std::size_t>(-point), '0') + d.digits;
  } else if (point >= length) {
    integer = d.digits + std::string(static_cast<std::size_t>(point - length), '0');
  } else {
    integer = d.digits.substr(0, static_cast<std::size_t>(point));
    fraction = d.digits.substr(static_cast<std::size_t>(point));
  }
  if (chance(20)) integer.insert(0, some_zeros(), '0');
  if (chance(20)) fraction.append(some_zeros(), '0');

  std::string text = integer;
  if (!fraction.empty()) {
    text += "." + fraction;
  } else if (chance(10)) {
    text += ".";
  }
  if (exponent != 0 || chance(15)) text += exponent_text(exponent);
  return text;
}

DecimalCase DecimalStrings::signed_case(StringKind kind, const Decimal& d,
                                        std::optional<std::uint32_t> magnitude_bits) {
  const bool negative = chance(50);
  DecimalCase c{(negative ? "-" : optional_plus()) + layout(d), kind, magnitude_bits};
  if (negative && c.rounds_to) *c.rounds_to |= kSignBit;
  return c;
}

DecimalCase DecimalStrings::random_case() {
  auto some_count = [this] {
    const std::uint64_t r = between(0, 2);
    return static_cast<std::size_t>(r == 0 ? between(0, 3) : r == 1 ? between(0, 20) : between(0, 400));
  };
  const bool has_point = chance(60);
  std::size_t integer_count = some_count();
  const std::size_t fraction_count = has_point ? some_count() : 0;
  if (integer_count + fraction_count == 0) integer_count = 1;

  std::string text = any_sign();
  if (chance(25)) text.append(some_zeros(), '0');
  text += random_digits(integer_count);
  if (has_point) {
    text += ".";
    if (chance(25)) text.append(some_zeros(), '0');
    text += random_digits(fraction_count);
  }
  if (chance(60)) {
    const std::uint64_t r = between(0, 4);
    if (r == 4) return {text + huge_exponent_text(), StringKind::random_digits, std::nullopt};
    const long reach = r == 0 ? 50 : r == 1 ? 400 : r == 2 ? 100'000 : 1'000'000'000'000L;
    text += exponent_text(signed_between(-reach, reach));
  }
  return {text, StringKind::random_digits, std::nullopt};
}

DecimalCase DecimalStrings::near_float_case() {
  const std::uint32_t bits = float_bits();
  const Decimal exact = exact_decimal(float_value(bits));
  const std::uint64_t r = between(0, 2);
  if (r == 0) return signed_case(StringKind::near_float, exact, bits);
  if (r == 1) return signed_case(StringKind::near_float, nudged(exact, bits == 0 || chance(50), false), bits);
  const float x = std::bit_cast<float>(bits);
  const Decimal printed = printed_decimal(static_cast<double>(x), static_cast<int>(between(0, 12)));
  return signed_case(StringKind::near_float, printed, std::nullopt);
}

DecimalCase DecimalStrings::halfway_case() {
  const std::uint32_t below = float_bits(), above = below + 1;
  const Decimal halfway = exact_decimal(halfway_above(below));
  const std::uint64_t r = between(0, 2);
  if (r == 0) return signed_case(StringKind::halfway, halfway, (below & 1) == 0 ? below : above);
  if (r == 1) return signed_case(StringKind::halfway, nudged(halfway, true, true), above);
  return signed_case(StringKind::halfway, nudged(halfway, false, true), below);
}

DecimalCase DecimalStrings::extreme_magnitude_case() {
  const std::string digits = leading_nonzero_digits(between(1, 40));
  const std::uint64_t r = between(0, 3);
  if (r == 3) {
    const std::string text = any_sign() + digits.substr(0, 1) + "." + digits.substr(1) + huge_exponent_text();
    return {text, StringKind::extreme_magnitude, std::nullopt};
  }
  // The decimal exponent of the leading digit.
  const long magnitude = r == 0   ? signed_between(-47, -37)
                         : r == 1 ? signed_between(37, 39)
                                  : (chance(50) ? -1 : 1) * signed_between(39, 10'000'000);
  const Decimal d{digits, magnitude - static_cast<long>(digits.size()) + 1};
  return signed_case(StringKind::extreme_magnitude, d, std::nullopt);
}

DecimalCase DecimalStrings::zero_case() {
  if (chance(20)) {
    const bool negative = chance(50);
    const std::string text = (negative ? "-" : optional_plus()) + "0" + huge_exponent_text();
    return {text, StringKind::zero, negative ? kSignBit : 0u};
  }
  const Decimal zero{"0", signed_between(-10'000'000, 10'000'000)};
  return signed_case(StringKind::zero, zero, 0u);
}

DecimalCase DecimalStrings::next() {
  const std::uint64_t r = between(0, 99);
  if (r < 20) return random_case();
  if (r < 40) return near_float_case();
  if (r < 75) return halfway_case();
  if (r < 95) return extreme_magnitude_case();
  return zero_case();
}

}  // namespace oracle
