// The floating-point environment of the programs, kept in software: the
// exceptions raised so far, and the run that some of them stop. The checked
// arithmetic (checked_double.hpp) raises them from what it sees in operands
// and results, so nothing here reads or sets the processor's flags, masks or
// traps, and every target stops at the same operation with the same name.
// One environment for the process: the programs have one thread.
#pragma once

#include <limits>
#include <type_traits>

// The checked arithmetic tells an exception from the bits of IEEE 754
// results, and the printed digits are those of binary32 and binary64
// roundings: a target with other formats cannot give the programs' bytes.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the programs need IEEE 754 binary32 float and binary64 double");

namespace fpu {

// The exceptions that can stop a program, in the order of their index: where
// more than one is pending, the lowest is the one reported. Underflow,
// inexact result and denormal operand never stop either program, so they are
// neither detected nor kept.
enum Exception : unsigned {
  kInvalid = 0x1,
  kDivideByZero = 0x2,
  kOverflow = 0x4,
};

inline constexpr unsigned kAllExceptions = kInvalid | kDivideByZero | kOverflow;

// Sets the flags of `exceptions` (Exception bits); when a run traps one of
// them (run_with_traps() below), leaves that run at once instead of
// returning.
void raise(unsigned exceptions);

// The flags raised since they were last cleared, as Exception bits.
unsigned raised();

void clear_raised();

// A run of a piece of the program with some exceptions trapping, left at the
// first trap: the one way the programs, their tests and their fuzzers stop
// on a floating-point fault.

// What ended a run.
enum class Trap { none, invalid, divide_by_zero, overflow };

// The flags cleared and `exceptions` (Exception bits) trapping, then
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
