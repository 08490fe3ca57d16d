// The floating-point environment of the programs: which exceptions trap, the
// rounding, the exception flags. The arithmetic is SSE, so its control and
// status register (MXCSR) is the whole environment that matters; the x87
// unit runs no code of the programs and keeps the state the process started
// with, every exception masked.
#pragma once

namespace fpu {

// Exception bits, in the order of the status register.
enum Exception : unsigned {
  kInvalid = 0x01,
  kDivideByZero = 0x04,
  kOverflow = 0x08,
  kUnderflow = 0x10,
  kInexact = 0x20,
};

// Rounding to nearest, the given exceptions unmasked (they trap, SIGFPE),
// all others masked; the flags cleared.
void trap_only(unsigned exceptions);

namespace held {
// The environment as hold() found it, for release() to put back.
struct Saved {
  unsigned control_and_status;
};
Saved hold();
void release(Saved saved);
}  // namespace held

// Runs f with every exception masked and the flags clear, then puts masks
// and flags back as they were: for work that is no part of the computation
// (a library conversion, the terminal code) and must neither stop it nor
// leave flags behind.
template <class F>
void with_exceptions_held(F&& f) {
  const held::Saved saved = held::hold();
  f();
  held::release(saved);
}

}  // namespace fpu
