// The class tests read from the bits: each value of every class, both signs,
// and the values next to the boundaries between classes, where a mask or a
// comparison that is one off would give a wrong answer.
#include "fpu/ieee754.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct DoubleCase {
  std::uint64_t bits;
  bool sign, zero, infinity, nan, signaling;
};

TEST(Ieee754, ClassesEachDoubleByItsBits) {
  const DoubleCase cases[] = {
      {0x0000'0000'0000'0000u, false, true, false, false, false},   // +0
      {0x8000'0000'0000'0000u, true, true, false, false, false},    // -0
      {0x0000'0000'0000'0001u, false, false, false, false, false},  // the least subnormal
      {0x7fef'ffff'ffff'ffffu, false, false, false, false, false},  // the largest finite
      {0xbff0'0000'0000'0000u, true, false, false, false, false},   // -1
      {0x7ff0'0000'0000'0000u, false, false, true, false, false},   // +inf
      {0xfff0'0000'0000'0000u, true, false, true, false, false},    // -inf
      {0x7ff0'0000'0000'0001u, false, false, false, true, true},    // the least signaling NaN
      {0x7ff7'ffff'ffff'ffffu, false, false, false, true, true},    // the largest signaling NaN
      {0x7ff8'0000'0000'0000u, false, false, false, true, false},   // a quiet NaN
      {0xfff8'0000'0000'0000u, true, false, false, true, false},    // x86's default NaN
  };
  for (const DoubleCase& c : cases) {
    const double x = fpu::bit_cast<double>(c.bits);
    SCOPED_TRACE(testing::Message() << "0x" << std::hex << c.bits);
    EXPECT_EQ(fpu::has_sign_bit(x), c.sign);
    EXPECT_EQ(fpu::is_zero(x), c.zero);
    EXPECT_EQ(fpu::is_infinity(x), c.infinity);
    EXPECT_EQ(fpu::is_positive_infinity(x), c.infinity && !c.sign);
    EXPECT_EQ(fpu::is_nan(x), c.nan);
    EXPECT_EQ(fpu::is_signaling_nan(x), c.signaling);
    EXPECT_EQ(fpu::is_finite(x), !c.infinity && !c.nan);
    EXPECT_EQ(fpu::magnitude_bits(x), c.bits & ~fpu::kDoubleSignBit);
  }
}

struct FloatCase {
  std::uint32_t bits;
  bool sign, infinity, nan;
};

TEST(Ieee754, ClassesEachFloatByItsBits) {
  const FloatCase cases[] = {
      {0x0000'0000u, false, false, false},  // +0
      {0x8000'0000u, true, false, false},   // -0
      {0x7f7f'ffffu, false, false, false},  // the largest finite
      {0x7f80'0000u, false, true, false},   // +inf
      {0xff80'0000u, true, true, false},    // -inf
      {0x7f80'0001u, false, false, true},   // the least NaN
      {0xffc0'0000u, true, false, true},    // x86's default NaN
  };
  for (const FloatCase& c : cases) {
    const float x = fpu::bit_cast<float>(c.bits);
    SCOPED_TRACE(testing::Message() << "0x" << std::hex << c.bits);
    EXPECT_EQ(fpu::has_sign_bit(x), c.sign);
    EXPECT_EQ(fpu::is_infinity(x), c.infinity);
    EXPECT_EQ(fpu::is_nan(x), c.nan);
    EXPECT_EQ(fpu::is_finite(x), !c.infinity && !c.nan);
    EXPECT_EQ(fpu::magnitude_bits(x), c.bits & ~fpu::kFloatSignBit);
  }
}

}  // namespace
