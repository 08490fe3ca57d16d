// std::bit_cast where the C++ library has it; otherwise the compiler's
// built-in that it is made of (Emscripten 3.1's libc++ lacks it, while its
// clang has the built-in). The layers above take their bit casts from here,
// and their reading of the fields from ieee754.hpp, built on it.
#pragma once

#include <bit>

namespace fpu {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
  requires(sizeof(To) == sizeof(From))
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace fpu
