/*
 * Renders one double twice, once through the program's own formatter and once through MPFR alone,
 * so that a caller can compare the two texts.
 */
#include "displayed.hpp"

#include <cmath>

#include "binary_format.hpp"
#include "platform/number_io/display.hpp"
#include "real.hpp"

namespace oracle {

Displayed display_of_program(double x) {
  const float narrowed = static_cast<float>(x);
  // An x that is already infinite is not an overflow and goes on to the formatter; 1e39 is finite
  // but narrows to infinity, so it returns here.
  if (std::isfinite(x) && std::isinf(narrowed)) return {true, ""};
  char text[number_io::kDisplayCapacity];
  const std::size_t n = number_io::format_displayed(narrowed, number_io::NegativeZero::keep_sign, text);
  return {false, std::string(text, n)};
}

Displayed display_of_reference(double x) {
  const Real wide(x);
  Real narrowed;
  if (wide.is_nan()) return {false, wide.sign_bit() ? "-NAN" : "+NAN"};
  const bool overflows = round_to_format(narrowed.get(), wide.get(), kBinary32);
  if (overflows) return {true, ""};
  if (narrowed.is_inf()) return {false, narrowed.sign_bit() ? "-INF" : "+INF"};
  char text[80];
  mpfr_snprintf(text, sizeof text, "%.6RNf", narrowed.get());
  return {false, text};
}

}  // namespace oracle
