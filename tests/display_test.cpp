// Writing a displayed value: six decimals, exactly rounded, both sign rules.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "fpu/environment.hpp"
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
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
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

TEST(Display, RaisesNoFloatingPointFlags) {
  fpu::clear_raised();
  for (const float x : {std::numeric_limits<float>::signaling_NaN(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::denorm_min(), -0.0f}) {
    show(x, NegativeZero::keep_sign);
  }
  EXPECT_EQ(fpu::raised(), 0u);
}

}  // namespace
