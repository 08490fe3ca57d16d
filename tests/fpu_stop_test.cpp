// The console program's floating-point stop, on direct calls of the model that
// no typed entry can make: each must end the process with status 3 and the
// name of the lowest-indexed exception, after the reports that came first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "fpu/checked_double.hpp"
#include "model/model.hpp"
#include "platform/console/fpu_stop.hpp"
#include "platform/console/standard_streams.hpp"
#include "support/opaque.hpp"

void model::deliver_fault_report(const char* text) { console::standard_error().write(text); }

namespace {

// The line break in the child's standard error as the death test reads it
// back: GoogleTest reads it in text mode on Windows, which makes CR LF a
// bare LF. The bytes themselves are checked by the piped runs.
#if defined(_WIN32)
#define LINE_BREAK "\n"
#else
#define LINE_BREAK "\r\n"
#endif

// Keeps the compiler from evaluating the call before the stop is installed.
using test_support::opaque;

struct Case {
  const char* call;
  double (*run)();
  const char* stderr_pattern;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.call; }

const Case kCases[] = {
    {"log10(+NaN)", [] { return model::log10(opaque(std::numeric_limits<double>::quiet_NaN())); },
     "^Floating point error: Domain\\." LINE_BREAK "Abnormal program termination" LINE_BREAK "$"},
    {"H(+NaN)", [] { return model::H(opaque(std::numeric_limits<double>::quiet_NaN())); },
     "^Floating point error: Domain\\." LINE_BREAK "Abnormal program termination" LINE_BREAK "$"},
    {"H(0.4)", [] { return model::H(opaque(0.4)); },
     "^log10: SING error" LINE_BREAK "Floating point error: Overflow\\." LINE_BREAK
     "Abnormal program termination" LINE_BREAK "$"},
    {"eH(0.4, 1)", [] { return model::eH(opaque(0.4), 1); },
     "^Floating point error: Divide by 0\\." LINE_BREAK "Abnormal program termination" LINE_BREAK "$"},
    {"eH(0.4, 0)", [] { return model::eH(opaque(0.4), 0); },
     "^Floating point error: Domain\\." LINE_BREAK "Abnormal program termination" LINE_BREAK "$"},
    {"eH(+inf, +inf)",
     [] {
       constexpr double inf = std::numeric_limits<double>::infinity();
       return model::eH(opaque(inf), opaque(inf));
     },
     "^log10: OVERFLOW error" LINE_BREAK "Floating point error: Domain\\." LINE_BREAK
     "Abnormal program termination" LINE_BREAK "$"},
    {"narrowing 1e39", [] { return static_cast<double>(fpu::narrow_to_float(opaque(1e39))); },
     "^Floating point error: Overflow\\." LINE_BREAK "Abnormal program termination" LINE_BREAK "$"},
};

class FpuStop : public ::testing::TestWithParam<Case> {};

TEST_P(FpuStop, EndsWithStatusThreeAndTheExceptionName) {
  // A run under an emulator asks for the style it can start (GTEST_DEATH_TEST_STYLE): qemu's user mode cannot
  // start the test binary anew, as "threadsafe" does.
  if (std::getenv("GTEST_DEATH_TEST_STYLE") == nullptr) GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        volatile double result = 0;
        console::run_with_fpu_stop([&] { result = GetParam().run(); });
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(3), GetParam().stderr_pattern);
}

INSTANTIATE_TEST_SUITE_P(DirectCalls, FpuStop, ::testing::ValuesIn(kCases));

TEST(FpuStop, UnderflowInexactAndDenormalPass) {
  EXPECT_EXIT(
      {
        console::run_with_fpu_stop([] {
          const volatile float tiny = fpu::narrow_to_float(opaque(1e-40));  // underflow, inexact
          const volatile double product = (fpu::CheckedDouble(opaque(4.9e-324)) * opaque(0.5)).value();  // denormal
          static_cast<void>(tiny);
          static_cast<void>(product);
        });
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
