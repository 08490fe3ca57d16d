// The fields of IEEE 754 binary64 doubles and binary32 floats, and the tests
// of a value's class read from its bits alone: the one place any layer looks
// at the bits of a floating-point value. A test of the bits raises nothing,
// where an ordered comparison of a NaN may raise invalid operation.
#pragma once

#include <cstdint>

#include "fpu/bit_cast.hpp"

namespace fpu {

inline constexpr std::uint64_t kDoubleSignBit = 0x8000'0000'0000'0000u;
inline constexpr std::uint64_t kDoubleExponentBits = 0x7ff0'0000'0000'0000u;
inline constexpr std::uint64_t kDoubleFractionBits = 0x000f'ffff'ffff'ffffu;
// The fraction's top bit, set in a quiet NaN and clear in a signaling one.
inline constexpr std::uint64_t kDoubleQuietBit = 0x0008'0000'0000'0000u;
inline constexpr int kDoubleFractionWidth = 52;
inline constexpr int kDoubleExponentBias = 1023;

inline constexpr std::uint32_t kFloatSignBit = 0x8000'0000u;
inline constexpr std::uint32_t kFloatExponentBits = 0x7f80'0000u;
inline constexpr std::uint32_t kFloatFractionBits = 0x007f'ffffu;
inline constexpr std::uint32_t kFloatQuietBit = 0x0040'0000u;
inline constexpr int kFloatFractionWidth = 23;

constexpr std::uint64_t bits_of(double x) { return fpu::bit_cast<std::uint64_t>(x); }
constexpr std::uint32_t bits_of(float x) { return fpu::bit_cast<std::uint32_t>(x); }

// The bits without the sign: the exponent and the fraction.
constexpr std::uint64_t magnitude_bits(double x) { return bits_of(x) & ~kDoubleSignBit; }
constexpr std::uint32_t magnitude_bits(float x) { return bits_of(x) & ~kFloatSignBit; }

// Set for -0, a negative NaN and every other negative value.
constexpr bool has_sign_bit(double x) { return (bits_of(x) & kDoubleSignBit) != 0; }
constexpr bool has_sign_bit(float x) { return (bits_of(x) & kFloatSignBit) != 0; }

// Neither infinite nor a NaN.
constexpr bool is_finite(double x) { return (bits_of(x) & kDoubleExponentBits) != kDoubleExponentBits; }
constexpr bool is_finite(float x) { return (bits_of(x) & kFloatExponentBits) != kFloatExponentBits; }

constexpr bool is_zero(double x) { return magnitude_bits(x) == 0; }
constexpr bool is_infinity(double x) { return magnitude_bits(x) == kDoubleExponentBits; }
constexpr bool is_infinity(float x) { return magnitude_bits(x) == kFloatExponentBits; }
constexpr bool is_positive_infinity(double x) { return bits_of(x) == kDoubleExponentBits; }
constexpr bool is_nan(double x) { return magnitude_bits(x) > kDoubleExponentBits; }
constexpr bool is_nan(float x) { return magnitude_bits(x) > kFloatExponentBits; }
constexpr bool is_signaling_nan(double x) { return is_nan(x) && (bits_of(x) & kDoubleQuietBit) == 0; }

}  // namespace fpu
