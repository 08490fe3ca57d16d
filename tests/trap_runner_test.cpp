// The trap runner: which operation stops a run, that nothing after it runs,
// and the environment and SIGFPE action it leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include <cfenv>
#include <limits>

#include "platform/fpu/environment.hpp"
#include "platform/fpu/trap_runner.hpp"

namespace {

using fpu::Trap;

constexpr unsigned kStops = fpu::kInvalid | fpu::kDivideByZero | fpu::kOverflow;

// Keeps the compiler from folding the operations at compile time.
double opaque(double x) {
  volatile double held = x;
  return held;
}

// The exceptions unmasked in the SSE control register, as fpu::Exception
// bits (the C library's fegetexcept reads the x87 unit's instead).
#if defined(__x86_64__)
unsigned unmasked() { return ~(_mm_getcsr() >> 7) & 0x3Fu & ~0x02u; }
#else
unsigned unmasked() {
  const int enabled = fegetexcept();
  return ((enabled & FE_INVALID) ? fpu::kInvalid : 0u) | ((enabled & FE_DIVBYZERO) ? fpu::kDivideByZero : 0u) |
         ((enabled & FE_OVERFLOW) ? fpu::kOverflow : 0u);
}
#endif

struct Case {
  const char* what;
  unsigned trapping;
  double (*operation)();
  Trap expected;
};

const Case kCases[] = {
    {"0 / 0", kStops, [] { return opaque(0.0) / opaque(0.0); }, Trap::invalid},
    {"1 / 0", kStops, [] { return opaque(1.0) / opaque(0.0); }, Trap::divide_by_zero},
    {"max * 2", kStops, [] { return opaque(std::numeric_limits<double>::max()) * 2; }, Trap::overflow},
    {"narrowing 1e39", kStops, [] { return double{static_cast<float>(opaque(1e39))}; }, Trap::overflow},
    {"min / 2^60, underflow masked", kStops, [] { return opaque(0x1p-1022) / 0x1p60; }, Trap::none},
    {"1 / 3, inexact masked", kStops, [] { return opaque(1.0) / 3; }, Trap::none},
    {"min / 2^60, underflow unmasked", fpu::kUnderflow, [] { return opaque(0x1p-1022) / 0x1p60; }, Trap::underflow},
    {"1 / 3, inexact unmasked", fpu::kInexact, [] { return opaque(1.0) / 3; }, Trap::inexact},
    {"1 / 0, only overflow unmasked", fpu::kOverflow, [] { return opaque(1.0) / opaque(0.0); }, Trap::none},
};

TEST(TrapRunner, StopsAtTheFirstUnmaskedExceptionAndNothingAfterItRuns) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    volatile bool finished = false;
    const Trap trap = fpu::run_with_traps(c.trapping, [&] {
      const volatile double result = c.operation();
      static_cast<void>(result);
      finished = true;
    });
    EXPECT_EQ(trap, c.expected);
    EXPECT_EQ(finished, c.expected == Trap::none);
  }
}

// On Windows the trap is a structured exception: there is no SIGFPE action
// to give back there, but masks and flags are the same.
TEST(TrapRunner, LeavesEverythingMaskedTheFlagsClearAndTheSigfpeActionAsItWas) {
#if !defined(_WIN32)
  struct sigaction before {};
  before.sa_handler = SIG_IGN;
  sigemptyset(&before.sa_mask);
  ASSERT_EQ(sigaction(SIGFPE, &before, nullptr), 0);
#endif
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fpu::run_with_traps(c.trapping, [&] { static_cast<void>(c.operation()); });
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_EQ(unmasked(), 0u) << "an exception is still unmasked";
#if !defined(_WIN32)
    struct sigaction after {};
    ASSERT_EQ(sigaction(SIGFPE, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
#endif
  }
#if !defined(_WIN32)
  signal(SIGFPE, SIG_DFL);
#endif
}

TEST(ExceptionHold, MasksAndClearsWhileItLastsThenPutsBothBack) {
  fpu::trap_only(kStops);
  const volatile double raised = opaque(1.0) / 3;  // inexact, masked
  static_cast<void>(raised);
  int inside_flags = -1;
  unsigned inside_unmasked = 99;
  fpu::with_exceptions_held([&] {
    inside_flags = std::fetestexcept(FE_ALL_EXCEPT);
    inside_unmasked = unmasked();
    const volatile double would_trap = opaque(1.0) / opaque(0.0);
    static_cast<void>(would_trap);
  });
  const int after_flags = std::fetestexcept(FE_ALL_EXCEPT);
  const unsigned after_unmasked = unmasked();
  fpu::trap_only(0);
  EXPECT_EQ(inside_flags, 0);
  EXPECT_EQ(inside_unmasked, 0u);
  EXPECT_EQ(after_flags, FE_INEXACT) << "the division by zero inside must not leave its flag";
  EXPECT_EQ(after_unmasked, kStops);
}

}  // namespace
