// How both programs end: their exit statuses and the floating-point stop,
// named once for both. They are here, in the text layer, because it is the
// lowest layer that both programs' platforms (console/, text_window/) and
// the dialogue's fuzzer stand on; fpu/ below it knows nothing of programs
// and their statuses, and each platform is a layer the other cannot include.
#pragma once

#include "fpu/environment.hpp"

namespace text {

// Exit status when a standard stream failed: a read of standard input, or
// a write of standard output or standard error (report_stream_failures()).
inline constexpr int kStreamFailedStatus = 1;
// Exit status after a floating-point stop.
inline constexpr int kStopStatus = 3;
// The text window program's exit status when a break key or closing the
// window ends a waiting read.
inline constexpr int kBreakStatus = 255;

// The exceptions that stop either program: invalid operation, division by
// zero and overflow; underflow, inexact result and denormal operand pass.
inline constexpr unsigned kStoppingExceptions = fpu::kInvalid | fpu::kDivideByZero | fpu::kOverflow;

// Runs body with the stopping exceptions trapping. Returns fpu::Trap::none
// when it returned, or the exception that stopped it, taken before any later
// result was stored. Nothing traps once it has returned.
template <class F>
fpu::Trap run_until_fpu_stop(F&& body) {
  return fpu::run_with_traps(kStoppingExceptions, static_cast<F&&>(body));
}

}  // namespace text
