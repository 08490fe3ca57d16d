// Writing a displayed value: six decimals, exactly rounded, both sign rules.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "fpu/bit_cast.hpp"
#include "platform/number_io/display.hpp"

namespace {

using number_io::NegativeZero;

std::string show(float x, NegativeZero rule) {
  char text[number_io::kDisplayCapacity];
  return std::string(text, number_io::format_displayed(x, rule, text));
}

TEST(Display, FormsOfBothRuntimes) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float value;
    const char* keep_sign;
    const char* drop_sign;
  };
  const Case cases[] = {
      {0.0f, "0.000000", "0.000000"},
      {-0.0f, "-0.000000", "0.000000"},
      {-1e-7f, "-0.000000", "0.000000"},
      {-6e-7f, "-0.000001", "-0.000001"},
      {416.386597f, "416.386597", "416.386597"},
      {-175.182159f, "-175.182159", "-175.182159"},
      {82268592.0f, "82268592.000000", "82268592.000000"},
      {0.0078125f, "0.007812", "0.007812"},    // a tie goes to the even digit
      {0.0234375f, "0.023438", "0.023438"},
      {0.99999994f, "1.000000", "1.000000"},   // the carry reaches the integer
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000000",
       "340282346638528859811704183484516925440.000000"},
      {std::numeric_limits<float>::denorm_min(), "0.000000", "0.000000"},
      {inf, "+INF", "+INF"},
      {-inf, "-INF", "-INF"},
      {nan, "+NAN", "+NAN"},
      {-nan, "-NAN", "-NAN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(c.value, NegativeZero::keep_sign), c.keep_sign) << std::hexfloat << c.value;
    EXPECT_EQ(show(c.value, NegativeZero::drop_sign), c.drop_sign) << std::hexfloat << c.value;
  }
}

// The C library's "%f" is exact for finite values; any float must agree.
TEST(Display, AgreesWithExactConversionOverRandomFloats) {
  std::mt19937 bits(20261222);
  int mismatches = 0;
  for (int i = 0; i < 200000 && mismatches < 5; ++i) {
    const float x = fpu::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    if (!std::isfinite(x)) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", static_cast<double>(x));
    const std::string got = show(x, NegativeZero::keep_sign);
    if (got != expected) {
      ++mismatches;
      ADD_FAILURE() << std::hexfloat << x << ": expected " << expected << ", got " << got;
    }
  }
}

// Past 2^64 the integer part no longer fits a 64-bit word: the floats on both
// sides of each 32-bit word boundary of the conversion, digits as the x86-64
// build prints them.
TEST(Display, IntegerPartsAcrossWordBoundaries) {
  struct Case {
    float value;
    const char* digits;
  };
  const Case cases[] = {
      {0x1p32f, "4294967296.000000"},
      {0x1.fffffep63f, "18446742974197923840.000000"},
      {0x1p64f, "18446744073709551616.000000"},
      {0x1.fffffep95f, "79228157791897854723898736640.000000"},
      {0x1p96f, "79228162514264337593543950336.000000"},
      {0x1.555556p104f, "27043213610819440308349118185472.000000"},
      {0x1p127f, "170141183460469231731687303715884105728.000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(c.value, NegativeZero::keep_sign), c.digits) << std::hexfloat << c.value;
    EXPECT_EQ(show(-c.value, NegativeZero::drop_sign), std::string("-") + c.digits) << std::hexfloat << c.value;
  }
}

// Every binade whose floats are all integers, 2^23 up to the largest float:
// its first and last float and a draw between, against the exact "%f".
TEST(Display, AgreesWithExactConversionInEveryIntegerBinade) {
  std::mt19937 draw(20261225);
  for (std::uint32_t biased = 150; biased <= 254; ++biased) {
    std::uint32_t fractions[40] = {0, 1, 0x7fffff, 0x7ffffe, 0x555555, 0x2aaaaa};
    for (std::size_t i = 6; i < std::size(fractions); ++i) fractions[i] = static_cast<std::uint32_t>(draw()) & 0x7fffff;
    for (const std::uint32_t fraction : fractions) {
      const float x = fpu::bit_cast<float>(biased << 23 | fraction);
      char expected[64];
      std::snprintf(expected, sizeof expected, "%f", static_cast<double>(x));
      ASSERT_EQ(show(x, NegativeZero::keep_sign), expected) << std::hexfloat << x;
    }
  }
}

// The display takes a float apart by its bits and computes with integers
// only: that is what gives every target the same digits. The flags that
// show it are the processor's, not the programs' (fpu/), which number_io
// cannot raise: any floating-point arithmetic on these values would raise
// invalid on the signaling NaN or overflow, underflow or inexact on scaling
// the others. (A WebAssembly host keeps no flags: there this shows nothing.)
TEST(Display, RaisesNoFloatingPointFlags) {
  std::feclearexcept(FE_ALL_EXCEPT);
  for (const float x : {std::numeric_limits<float>::signaling_NaN(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::denorm_min(), -0.0f}) {
    show(x, NegativeZero::keep_sign);
  }
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

}  // namespace
