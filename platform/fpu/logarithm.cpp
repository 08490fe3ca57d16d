#include "platform/fpu/logarithm.hpp"

#if !defined(__x86_64__) && !defined(__i386__)
#include <cmath>
#endif

namespace fpu {

double log10(double x) {
#if defined(__x86_64__) || defined(__i386__)
  // FYL2X takes x from st(0) and the factor from st(1); FLDLG2 loads
  // log10(2) rounded to the 64-bit significand.
  long double result;
  __asm__("fldlg2\n\tfxch %%st(1)\n\tfyl2x" : "=t"(result) : "0"(static_cast<long double>(x)) : "st(1)");
  return static_cast<double>(result);
#else
  return std::log10(x);
#endif
}

}  // namespace fpu
