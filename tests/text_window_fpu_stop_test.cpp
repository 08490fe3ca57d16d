// The text window program's floating-point stop: which exceptions stop its
// run, and the name its stop box gives each one.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "fpu/checked_double.hpp"
#include "fpu/environment.hpp"
#include "platform/text/program_end.hpp"
#include "platform/text_window/fpu_stop.hpp"
#include "support/opaque.hpp"

namespace {

using fpu::CheckedDouble;
using fpu::Trap;

// Checked operands the compiler cannot fold at compile time.
constexpr auto opaque = test_support::opaque<CheckedDouble>;

TEST(TextWindowFpuStop, StopsOnInvalidDivisionByZeroAndOverflowOnly) {
  struct Case {
    const char* what;
    CheckedDouble (*operation)();
    Trap expected;
  };
  // At least one operand in each row goes through opaque, so the operation happens at run time,
  // inside the run. 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so
  // it overflows only when narrowed. 2^-1022 / 2^60 is 2^-1082, below the smallest denormal,
  // 2^-1074, so it rounds to zero, and that underflow must still let the run finish.
  const Case cases[] = {
      {"0 / 0", [] { return opaque(0.0) / opaque(0.0); }, Trap::invalid},
      {"1 / 0", [] { return opaque(1.0) / opaque(0.0); }, Trap::divide_by_zero},
      {"max * 2", [] { return opaque(std::numeric_limits<double>::max()) * 2; }, Trap::overflow},
      {"narrowing 1e39", [] { return CheckedDouble(fpu::narrow_to_float(opaque(1e39).value())); }, Trap::overflow},
      {"min / 2^60", [] { return opaque(0x1p-1022) / 0x1p60; }, Trap::none},  // underflow, inexact
      {"1 / 3", [] { return opaque(1.0) / 3; }, Trap::none},                  // inexact
      {"denormal * 0.5", [] { return opaque(4.9e-324) * opaque(0.5); }, Trap::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Trap trap = text::run_until_fpu_stop([&] {
      // Storing into a volatile keeps the compiler from dropping the operation because nothing
      // uses its result.
      const volatile double result = c.operation().value();
      static_cast<void>(result);
    });
    EXPECT_EQ(trap, c.expected);
  }
}

TEST(TextWindowFpuStop, NamesEachTrapAsItsStopBoxShowsIt) {
  struct Case {
    Trap trap;
    const char* name;
  };
  const Case cases[] = {
      {Trap::invalid, "Invalid"},
      {Trap::divide_by_zero, "Divide by Zero"},
      {Trap::overflow, "Overflow"},
  };
  for (const Case& c : cases) {
    // Wrapped in std::string, the name is compared by its characters; two char pointers would be
    // compared by address.
    EXPECT_EQ(std::string(text_window::stop_exception_name(c.trap)), c.name) << static_cast<int>(c.trap);
  }
}

}  // namespace
