// The trap runner: which raise stops a run, that nothing after it runs, and
// the environment it leaves behind.
#include <gtest/gtest.h>

#include "fpu/environment.hpp"

namespace {

using fpu::kAllExceptions;
using fpu::kDivideByZero;
using fpu::kInvalid;
using fpu::kOverflow;
using fpu::Trap;

struct Case {
  const char* what;
  unsigned trapping;
  unsigned raising;
  Trap expected;
};

const Case kCases[] = {
    {"invalid", kAllExceptions, kInvalid, Trap::invalid},
    {"division by zero", kAllExceptions, kDivideByZero, Trap::divide_by_zero},
    {"overflow", kAllExceptions, kOverflow, Trap::overflow},
    {"all three at once", kAllExceptions, kAllExceptions, Trap::invalid},
    {"division by zero and overflow", kAllExceptions, kDivideByZero | kOverflow, Trap::divide_by_zero},
    {"invalid and overflow, only overflow trapping", kOverflow, kInvalid | kOverflow, Trap::overflow},
    {"division by zero, only overflow trapping", kOverflow, kDivideByZero, Trap::none},
    {"all three, none trapping", 0, kAllExceptions, Trap::none},
};

TEST(TrapRunner, StopsAtTheFirstTrappedRaiseAndNothingAfterItRuns) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    volatile bool finished = false;
    volatile unsigned flags_at_start = ~0u;
    volatile unsigned flags_after_raise = 0;
    const Trap trap = fpu::run_with_traps(c.trapping, [&] {
      flags_at_start = fpu::raised();
      fpu::raise(c.raising);
      flags_after_raise = fpu::raised();
      finished = true;
    });
    EXPECT_EQ(trap, c.expected);
    EXPECT_EQ(flags_at_start, 0u);
    EXPECT_EQ(finished, c.expected == Trap::none);
    if (finished) {
      EXPECT_EQ(flags_after_raise, c.raising) << "an exception that does not trap sets its flag";
    }
  }
}

TEST(TrapRunner, LeavesTheFlagsAndTheTrapsAsItFoundThem) {
  fpu::clear_raised();
  fpu::raise(kOverflow);  // nothing traps outside a run: this only sets the flag
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fpu::run_with_traps(c.trapping, [&] { fpu::raise(c.raising); });
    EXPECT_EQ(fpu::raised(), kOverflow);
  }
  fpu::raise(kAllExceptions);  // would jump into a run that has ended if anything still trapped
  EXPECT_EQ(fpu::raised(), kAllExceptions);
  fpu::clear_raised();
  EXPECT_EQ(fpu::raised(), 0u);
}

}  // namespace
