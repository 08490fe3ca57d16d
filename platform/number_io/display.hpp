// Writing a displayed value with the "%f" conversion: a minus sign for
// negative values, the integer digits, a point and six decimals rounded to
// nearest (ties to even), never an exponent; "+INF", "-INF", "+NAN", "-NAN"
// for values that are not finite.
#pragma once

#include <cstddef>
#include <string_view>

namespace number_io {

enum class NegativeZero {
  keep_sign,  // -0.000000, as quinlar shows a negative value that rounds to zero
  drop_sign,  // 0.000000, as tamrel shows it
};

// Enough for the largest float: 39 integer digits, sign, point, six decimals.
inline constexpr std::size_t kDisplayCapacity = 48;

// Writes the text of x (widened from float, so exact) into out, without a
// terminating NUL, and returns its length. Uses integer arithmetic only, so
// it raises no floating-point exception whatever x is.
std::size_t format_displayed(float x, NegativeZero rule, char (&out)[kDisplayCapacity]);

// Room for the longest result line of either program.
inline constexpr std::size_t kLineCapacity = 160;

// A result line: the text before the value, the value as displayed, the
// text after it. Returns the line's length; what does not fit is cut.
std::size_t format_result_line(std::string_view before, float value, NegativeZero rule, std::string_view after,
                               char (&out)[kLineCapacity]);

}  // namespace number_io
