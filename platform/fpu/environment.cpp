#include "platform/fpu/environment.hpp"

// The programs stop on a floating-point fault by trapping it. SSE traps
// every unmasked exception; elsewhere (most ARM cores) exceptions may not
// trap at all, and the stop would turn into a normal run with infinite and
// NaN results. The build refuses such targets, and so does this file.
#if defined(__x86_64__)
#include <xmmintrin.h>

namespace fpu {
namespace {

// MXCSR: flags in bits 0-5, masks in bits 7-12, rounding control in 13-14
// (00 is to nearest). Bit 1 and bit 8 are the denormal-operand flag and
// mask, which the programs never unmask.
constexpr unsigned kFlagBits = 0x3F;
constexpr unsigned kMaskShift = 7;
constexpr unsigned kMaskBits = kFlagBits << kMaskShift;
constexpr unsigned kRoundingBits = 0x3u << 13;

}  // namespace

void trap_only(unsigned exceptions) {
  const unsigned masks = (~exceptions & kFlagBits) << kMaskShift;
  _mm_setcsr((_mm_getcsr() & ~(kMaskBits | kRoundingBits | kFlagBits)) | masks);
}

namespace held {

Saved hold() {
  const unsigned saved = _mm_getcsr();
  _mm_setcsr((saved | kMaskBits) & ~kFlagBits);
  return {saved};
}

void release(Saved saved) { _mm_setcsr(saved.control_and_status); }

}  // namespace held
}  // namespace fpu

#else
// Other targets, until the stop no longer needs traps: the C library's
// environment, trapping where the hardware does.
#include <fenv.h>

namespace fpu {

void trap_only(unsigned exceptions) {
  fesetround(FE_TONEAREST);
  feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
  const int wanted = ((exceptions & kInvalid) ? FE_INVALID : 0) | ((exceptions & kDivideByZero) ? FE_DIVBYZERO : 0) |
                     ((exceptions & kOverflow) ? FE_OVERFLOW : 0);
  if (wanted != 0) feenableexcept(wanted);
}

namespace held {

Saved hold() {
  const Saved saved{static_cast<unsigned>(fegetexcept())};
  fedisableexcept(FE_ALL_EXCEPT);
  return saved;
}

void release(Saved saved) {
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(static_cast<int>(saved.control_and_status));
}

}  // namespace held
}  // namespace fpu
#endif
