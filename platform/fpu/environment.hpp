// The floating-point unit's exception flags and masks, as the programs' own
// floating-point support sets them. On x86-64 the arithmetic is SSE; the
// x87 unit computes only the logarithm and keeps every exception masked.
#pragma once

namespace fpu {

// Exception bits, in the order of the status word.
enum Exception : unsigned {
  kInvalid = 0x01,
  kDenormal = 0x02,
  kDivideByZero = 0x04,
  kOverflow = 0x08,
  kUnderflow = 0x10,
  kInexact = 0x20,
};

// Rounding to nearest, the given exceptions unmasked (they trap, SIGFPE),
// all others masked; the flags cleared.
void trap_only(unsigned exceptions);

// While one lives, every exception is masked and the flags start clear;
// its end puts masks and flags back as they were. For work that is no part
// of the computation and must neither stop it nor leave flags behind.
class HeldExceptions {
 public:
  HeldExceptions();
  ~HeldExceptions();
  HeldExceptions(const HeldExceptions&) = delete;
  HeldExceptions& operator=(const HeldExceptions&) = delete;

 private:
  unsigned saved_control_;
  unsigned short saved_x87_control_;
  unsigned short saved_x87_status_;
};

// Raises invalid operation by performing one, so that it traps where it is
// unmasked; the result is discarded.
void raise_invalid();

}  // namespace fpu
