// Runs a piece of the program with some floating-point exceptions trapping,
// and leaves it at the first trap: the one way the programs, their tests and
// their fuzzers stop on a floating-point fault.
#pragma once

#include <type_traits>

namespace fpu {

// What ended a run.
enum class Trap { none, invalid, divide_by_zero, overflow };

// The flags cleared and `exceptions` (fpu::Exception bits) trapping, then
// body(context). A trapping exception leaves body at once, at the operation
// that raised it: nothing after it runs, no result of it is stored, and
// destructors of what body made are not run. Either way the flags and the
// trapping exceptions are back as they were found before this returns.
// One run at a time.
Trap run_with_traps(unsigned exceptions, void (*body)(void*), void* context);

template <class F>
Trap run_with_traps(unsigned exceptions, F&& body) {
  using Body = std::remove_reference_t<F>;
  return run_with_traps(
      exceptions, [](void* f) { (*static_cast<Body*>(f))(); }, &body);
}

}  // namespace fpu
