#include "platform/fpu/environment.hpp"

#if defined(__x86_64__)

namespace fpu {
namespace {

// MXCSR: flags in bits 0-5, masks in bits 7-12, rounding control in 13-14.
constexpr unsigned kFlagBits = 0x3F;
constexpr unsigned kMaskShift = 7;
constexpr unsigned kMaskBits = kFlagBits << kMaskShift;
constexpr unsigned kRoundingBits = 0x3u << 13;
// x87 control word with every exception masked, 64-bit significand,
// rounding to nearest: the unit's state after FNINIT.
constexpr unsigned short kX87AllMasked = 0x037F;

unsigned read_control() {
  unsigned mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}

void write_control(unsigned mxcsr) { __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory"); }

unsigned short read_x87_status() {
  unsigned short status;
  __asm__ volatile("fnstsw %0" : "=m"(status));
  return status;
}

unsigned short read_x87_control() {
  unsigned short control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

void write_x87_control(unsigned short control) { __asm__ volatile("fldcw %0" : : "m"(control) : "memory"); }

void clear_x87_flags() { __asm__ volatile("fnclex" : : : "memory"); }

// FLDENV is the only way to set x87 flags back; the environment is 28 bytes.
void restore_x87_flags(unsigned short status) {
  struct {
    unsigned short control, pad0, status, pad1, tag, pad2;
    unsigned rest[4];
  } environment;
  __asm__ volatile("fnstenv %0" : "=m"(environment));
  environment.status = static_cast<unsigned short>((environment.status & ~kFlagBits) | (status & kFlagBits));
  __asm__ volatile("fldenv %0" : : "m"(environment) : "memory");
}

}  // namespace

void trap_only(unsigned exceptions) {
  const unsigned masks = (~exceptions & kFlagBits) << kMaskShift;
  write_control((read_control() & ~(kMaskBits | kRoundingBits | kFlagBits)) | masks);
  write_x87_control(kX87AllMasked);
  clear_x87_flags();
}

HeldExceptions::HeldExceptions()
    : saved_control_(read_control()), saved_x87_control_(read_x87_control()), saved_x87_status_(read_x87_status()) {
  write_control((saved_control_ | kMaskBits) & ~kFlagBits);
  write_x87_control(static_cast<unsigned short>(saved_x87_control_ | kFlagBits));
  clear_x87_flags();
}

HeldExceptions::~HeldExceptions() {
  write_control(saved_control_);
  restore_x87_flags(saved_x87_status_);
  write_x87_control(saved_x87_control_);
}

void raise_invalid() {
  volatile double zero = 0.0;
  volatile double quotient = zero / zero;
  static_cast<void>(quotient);
}

}  // namespace fpu

#else  // other processors: the C library's floating-point environment

#include <cfenv>

namespace fpu {
namespace {

int to_fe(unsigned exceptions) {
  return ((exceptions & kInvalid) ? FE_INVALID : 0) | ((exceptions & kDivideByZero) ? FE_DIVBYZERO : 0) |
         ((exceptions & kOverflow) ? FE_OVERFLOW : 0) | ((exceptions & kUnderflow) ? FE_UNDERFLOW : 0) |
         ((exceptions & kInexact) ? FE_INEXACT : 0);
}

std::fenv_t g_held;

}  // namespace

void trap_only(unsigned exceptions) {
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
  feenableexcept(to_fe(exceptions));
}

HeldExceptions::HeldExceptions() : saved_control_(0), saved_x87_control_(0), saved_x87_status_(0) {
  std::feholdexcept(&g_held);
}

HeldExceptions::~HeldExceptions() { std::fesetenv(&g_held); }

void raise_invalid() { std::feraiseexcept(FE_INVALID); }

}  // namespace fpu

#endif
