// A value the compiler cannot see through: read back from a volatile, it is
// not known at compile time, so operations on it are neither folded nor
// moved across the calls around them (a flag test, the installing of a stop).
#pragma once

namespace test_support {

// `value` as a Result (double, or a type made from one, as the checked double).
template <class Result = double>
Result opaque(double value) {
  volatile double held = value;
  return Result(held);
}

}  // namespace test_support
