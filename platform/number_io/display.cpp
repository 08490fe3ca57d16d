#include "platform/number_io/display.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "fpu/ieee754.hpp"

// The conversion is the project's own, not the C library's "%f", because no runtime's writes what the programs must.
// Measured with a MinGW-w64 10 build (gcc 12, msvcrt) under Wine 8.0, whose msvcrt.dll is its own, and with glibc 2.36:
//
//   "%f" of                msvcrt.dll          mingw's own   glibc      the programs
//   +infinity, -infinity   1.#INF00 -1.#INF00  inf -inf      inf -inf   +INF -INF
//   NaN, sign clear, set   1.#QNAN0 -1.#IND00  nan nan       nan -nan   +NAN -NAN
//   1/128 = 0.0078125      0.007813            0.007812      0.007812   0.007812
//   -1e-9                  -0.000000           -0.000000     -0.000000  -0.000000, or 0.000000 (NegativeZero)
//
// msvcrt.dll's printf (which MinGW calls only given __USE_MINGW_ANSI_STDIO=0: C99 and C++11 select its own) rounds
// exact ties away from zero: "%.0f" of 0.5 and 2.5 gives 1 and 3, "%.2f" of 0.125 gives 0.13, where mingw's own and
// glibc give 0, 2 and 0.12. At six decimals the only ties are the odd multiples of 1/128; decimal ties such as
// 0.0000005, 0.0000015, 0.0000025 and 2.5e-7 are none in binary, and all three round their binary values alike. A
// negative value shown as zero keeps its sign in quinlar and drops it in tamrel: one runtime's "%f" cannot do both.
namespace number_io {
namespace {

constexpr std::uint64_t kMicro = 1'000'000;

std::size_t copy_text(const char* text, char* out) {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return n;
}

// The integer part of a float: at most (2^24 - 1) · 2^104, below 2^128, so
// four 32-bit words, the lowest first. Plain words and 64-bit steps work on
// every target; 32-bit ones have no 128-bit integer type.
struct WideInteger {
  static constexpr int kWords = 4;
  std::uint32_t words[kWords];
};

// m · 2^shift, for m < 2^25 and shift ≤ 104, where the product stays below 2^128.
WideInteger shifted(std::uint64_t m, int shift) {
  WideInteger wide{};
  const int word = shift / 32;
  const std::uint64_t low_words = m << (shift % 32);  // below 2^56
  wide.words[word] = static_cast<std::uint32_t>(low_words);
  if (word + 1 < WideInteger::kWords) wide.words[word + 1] = static_cast<std::uint32_t>(low_words >> 32);
  return wide;
}

// Divides in place and returns the remainder; each step's dividend is below
// divisor · 2^32, which fits in 64 bits.
std::uint32_t divide(WideInteger& wide, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = WideInteger::kWords - 1; i >= 0; --i) {
    const std::uint64_t dividend = (remainder << 32) | wide.words[i];
    wide.words[i] = static_cast<std::uint32_t>(dividend / divisor);
    remainder = dividend % divisor;
  }
  return static_cast<std::uint32_t>(remainder);
}

bool is_zero(const WideInteger& wide) {
  return std::all_of(std::begin(wide.words), std::end(wide.words), [](std::uint32_t w) { return w == 0; });
}

// A float is m · 2^e exactly; splits |x| into its integer part and its
// fraction rounded to six decimals (carry already moved into the integer).
struct FixedParts {
  WideInteger integer;
  std::uint64_t micros;
};

FixedParts split_fixed(std::uint32_t magnitude_bits) {
  const std::uint32_t biased = magnitude_bits >> fpu::kFloatFractionWidth;
  const std::uint32_t fraction_bits = magnitude_bits & fpu::kFloatFractionBits;
  const std::uint64_t m = biased == 0 ? fraction_bits : (fraction_bits | 0x800000u);  // the implicit leading 1
  const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  if (e >= 0) return {shifted(m, e), 0};

  const int k = -e;             // x = m / 2^k
  if (k >= 64) return {{}, 0};  // m·10^6 < 2^44, so below half a millionth
  const std::uint64_t integer = m >> k;
  // remainder < 2^24 and 10^6 < 2^20, so the product is below 2^44, and
  // k < 64: every step fits in 64 bits.
  const std::uint64_t remainder = m & ((std::uint64_t{1} << k) - 1);
  const std::uint64_t scaled = remainder * kMicro;
  std::uint64_t micros = scaled >> k;
  const std::uint64_t rest = scaled & ((std::uint64_t{1} << k) - 1);
  const std::uint64_t half = std::uint64_t{1} << (k - 1);
  if (rest > half || (rest == half && (micros & 1) != 0)) ++micros;
  if (micros == kMicro) return {shifted(integer + 1, 0), 0};
  return {shifted(integer, 0), micros};
}

std::size_t write_decimal(WideInteger value, char* out) {
  char reversed[40];  // 2^128 has 39 digits
  std::size_t n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + divide(value, 10));
  } while (!is_zero(value));
  for (std::size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

}  // namespace

std::size_t format_displayed(float x, NegativeZero rule, char (&out)[kDisplayCapacity]) {
  const bool negative = fpu::has_sign_bit(x);
  if (fpu::is_infinity(x)) return copy_text(negative ? "-INF" : "+INF", out);
  if (fpu::is_nan(x)) return copy_text(negative ? "-NAN" : "+NAN", out);

  const FixedParts parts = split_fixed(fpu::magnitude_bits(x));
  const bool shows_zero = is_zero(parts.integer) && parts.micros == 0;
  std::size_t n = 0;
  if (negative && !(shows_zero && rule == NegativeZero::drop_sign)) out[n++] = '-';
  n += write_decimal(parts.integer, out + n);
  out[n++] = '.';
  std::uint64_t micros = parts.micros;
  for (int i = 5; i >= 0; --i) {
    out[n + static_cast<std::size_t>(i)] = static_cast<char>('0' + micros % 10);
    micros /= 10;
  }
  return n + 6;
}

std::size_t format_result_line(std::string_view before, float value, NegativeZero rule, std::string_view after,
                               char (&out)[kLineCapacity]) {
  char number[kDisplayCapacity];
  const std::size_t n = format_displayed(value, rule, number);
  std::size_t used = 0;
  for (const std::string_view part : {before, std::string_view(number, n), after}) {
    const std::size_t take = std::min(part.size(), kLineCapacity - used);
    std::memcpy(out + used, part.data(), take);
    used += take;
  }
  return used;
}

}  // namespace number_io
