// The estimation model against its published function values and complete
// runs, and the logarithm's fault kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fpu/checked_double.hpp"
#include "fpu/environment.hpp"
#include "model/model.hpp"
#include "platform/number_io/display.hpp"
#include "support/opaque.hpp"

namespace {

// Fault reports in the order they were delivered. The fixture empties the list before each test,
// and tests that expect reports from several cases empty it again for each case.
std::vector<std::string> g_reports;

}  // namespace

// The model calls this function to hand over a report, and the test program supplies the
// definition. It stands outside the unnamed namespace because it needs external linkage for that
// call to reach it. The text is copied, so the caller's buffer need not outlive the call.
void model::deliver_fault_report(const char* text) { g_reports.emplace_back(text); }

namespace {

// Published values are given to ten significant digits.
std::string ten_digits(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", x);
  return text;
}

::testing::AssertionResult AgreesToTenDigits(double got, double expected) {
  // Comparing the printed text rounds both sides alike: 163.44249428 and 163.4424943 both print as
  // 163.4424943. Zeros of different sign do not agree, since one prints as "-0".
  if (ten_digits(got) == ten_digits(expected)) return ::testing::AssertionSuccess();
  char text[96];
  // Seventeen digits and the hexadecimal form identify the double exactly, so a difference beyond
  // the tenth digit can still be seen.
  std::snprintf(text, sizeof text, "got %.17g (%a), expected %.10g", got, got, expected);
  return ::testing::AssertionFailure() << text;
}

// Narrowed as the programs narrow: a plain conversion loses a NaN's sign on
// targets whose conversion gives the canonical NaN (RISC-V).
std::string displayed(double x) {
  char text[number_io::kDisplayCapacity];
  // The returned length bounds the string, so nothing here depends on a terminator. The sign of a
  // negative zero is kept, so that it cannot pass for a plain zero.
  const auto n = number_io::format_displayed(fpu::narrow_to_float(x), number_io::NegativeZero::keep_sign, text);
  return std::string(text, n);
}

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { g_reports.clear(); }
};

TEST_F(ModelTest, OneArgumentFunctionsMatchPublishedValues) {
  struct Case {
    const char* name;
    double (*function)(double);
    double argument;
    double expected;
  };
  const Case cases[] = {
      {"H", model::H, 0.5, -1049.276468}, {"H", model::H, 1, -446.3995952},   {"H", model::H, 4, -1.421264484},
      {"H", model::H, 10, 163.4424943},   {"H", model::H, 30, 303.5855264},   {"H", model::H, 100, 416.3865833},
      {"H", model::H, 500, 529.2152173},  {"H", model::H, 1000, 569.1282988}, {"S", model::S, 0, 3.5621},
      {"S", model::S, 100, 2.3157898},    {"S", model::S, 200, 1.1085864},    {"S", model::S, 250, 0.647959375},
      {"S", model::S, 300, 0.3510806},    {"S", model::S, -100, 4.4369262},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(AgreesToTenDigits(c.function(c.argument), c.expected)) << c.name << "(" << c.argument << ")";
  }
  // Checked exactly as well, beyond the ten digits the table asks for.
  EXPECT_EQ(model::S(0), 3.5621);
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(ModelTest, TwoArgumentFunctionsMatchPublishedValues) {
  struct Case {
    const char* name;
    double (*function)(double, double);
    double first, second, expected;
  };
  // The MW rows fit 180 + first * (second + 60): 180 + 0.625 * (416.5 + 60) = 477.8125. For eH and
  // eS the second argument is the entered error, whose sign does not matter: eH gives 0.8145085616
  // for both 1 and -1 at 100.
  const Case cases[] = {
      {"MW", model::MW, 1, 100, 340},
      {"MW", model::MW, 0.5, 400, 410},
      {"MW", model::MW, 0.625, 416.5, 477.8125},
      {"MW", model::MW, 2, -100, 100},
      {"eH", model::eH, 100, 1, 0.8145085616},
      {"eH", model::eH, 10, 0.5, 7.549150884},
      {"eH", model::eH, 1000, 10, 0.5465978835},
      {"eH", model::eH, 100, -1, 0.8145085616},
      {"eH", model::eH, 0.5, 0.25, 900.9716625},
      {"eH", model::eH, 0.25, 1, 2735.144141},
      {"eH", model::eH, -0.5, 1, 1640.92},
      {"eH", model::eH, 10, 0.1, 1.509830177},
      {"eS", model::eS, 0, 1, 0.01129},
      {"eS", model::eS, 100, 1, 0.012951886},
      {"eS", model::eS, 200, 2, 0.021015728},
      {"eS", model::eS, 250, -3, 0.0232384125},
      {"eS", model::eS, -100, 1, 0.005522206},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(AgreesToTenDigits(c.function(c.first, c.second), c.expected))
        << c.name << "(" << c.first << ", " << c.second << ")";
  }
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(ModelTest, ErrorOfMolecularWeightTakesItsArgumentsInFormulaOrder) {
  struct Case {
    double h, es, s, eh, expected;
  };
  // The rows fit |h + 60| * |es| + |s| * eh: 160 * 0.015625 + 0.5 * 1 = 3. Each argument has a
  // different part in that sum, so swapped arguments show up. The fractions are sums of powers of
  // two, which lets the results be compared exactly.
  const Case cases[] = {{100, 0.015625, 0.5, 1, 3}, {400, -0.03125, 0.75, 0.5, 14.75}, {-100, 0.0625, -0.5, 1, 3}};
  for (const Case& c : cases) EXPECT_EQ(model::eMW(c.h, c.es, c.s, c.eh), c.expected) << c.h;
}

// The chain with error analysis from entries held in single precision,
// widened to double as the dialogues widen them.
model::ErrorChain run_chain(float v1, float ev1, float v2, float ev2) { return model::error_chain(v1, ev1, v2, ev2); }

TEST_F(ModelTest, EstimateChainReproducesCompleteRuns) {
  struct Case {
    float v1, v2;
    // Checked as a double to ten digits, while the strings are checked after narrowing to float.
    double h2;
    const char *h100, *vsf, *s, *mw;
  };
  // In the first row f is h1 - h2, 416.3865833 - 163.4424943 = 252.944089, shown as 252.944092
  // because a float cannot hold it more closely. Equal viscosities give f = 0 and so ss = S(0) =
  // 3.5621; a first viscosity below the second makes f negative.
  const Case cases[] = {
      {100, 10, 163.4424943, "416.386597", "252.944092", "0.625440", "477.951080"},
      {500, 30, 303.5855264, "529.215210", "225.629684", "0.855195", "683.893982"},
      {68, 8.5f, 138.198496, "383.635925", "245.437424", "0.683977", "483.436737"},
      {5, 1.8f, -211.378299, "44.389355", "255.767654", "0.604385", "243.091354"},
      {30, 30, 303.5855264, "303.585541", "0.000000", "3.562100", "1475.128052"},
      {8, 30, 303.5855264, "128.403366", "-175.182159", "4.601989", "1047.030151"},
      {0.41f, 0.405f, -2163.966284, "-1903.009155", "260.957153", "0.567106", "-865.181091"},
      {0.4f, 0.41f, -1903.00914, "-7316.633789", "-5413.625000", "-11336.993164", "82268592.000000"},
  };
  for (const Case& c : cases) {
    const model::EstimateChain r = model::estimate_chain(c.v1, c.v2);
    SCOPED_TRACE(testing::Message() << c.v1 << " and " << c.v2);
    EXPECT_TRUE(AgreesToTenDigits(r.h2, c.h2));
    EXPECT_EQ(displayed(r.h1), c.h100);
    EXPECT_EQ(displayed(r.f), c.vsf);
    EXPECT_EQ(displayed(r.ss), c.s);
    EXPECT_EQ(displayed(r.m), c.mw);
    // The chain with error analysis computes the same estimate on the way.
    const model::ErrorChain e = run_chain(c.v1, 1, c.v2, 0.1f);
    // Exact equality holds only if both chains do the same arithmetic in double. The entered
    // errors 1 and 0.1f must not reach the estimate.
    EXPECT_EQ(e.h1, r.h1);
    EXPECT_EQ(e.h2, r.h2);
    EXPECT_EQ(e.f, r.f);
    EXPECT_EQ(e.ss, r.ss);
    EXPECT_EQ(e.m, r.m);
  }
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(ModelTest, ErrorChainReproducesCompleteRuns) {
  struct Case {
    float v1, ev1, v2, ev2;
    double eh1, eh2, ef, ess;
    const char* em;
  };
  // Errors add up along the chain: in the first row ef = 0.8145085616 + 1.509830199 = 2.324338761.
  // That eh2 differs from the 1.509830177 of eH(10, 0.1) because 0.1f widens to about
  // 0.1000000015. Then em = (416.3865833 + 60) * 0.01755229599 + 0.625440 * 0.8145085616 =
  // 8.871104.
  const Case cases[] = {
      {100, 1, 10, 0.1f, 0.8145085616, 1.509830199, 2.324338761, 0.01755229599, "8.871104"},
      {500, 5, 30, 0.3f, 0.6071342153, 1.082804039, 1.689938255, 0.01558198829, "9.700363"},
      {68, 0.7f, 8.5f, 0.1f, 0.9118260336, 1.880220012, 2.792046045, 0.02245003016, "10.583308"},
      {5, 0.05f, 1.8f, 0.02f, 1.958207178, 3.596509548, 5.554716725, 0.0408912183, "5.452119"},
      {30, 0.3f, 30, 0.3f, 1.082804039, 1.082804039, 2.165608079, 0.02444971521, "12.746619"},
      {100, 0, 10, 0, 0, 0, 0, 0, "0.000000"},
      {100, -1, 10, -0.1f, 0.8145085616, 1.509830199, 2.324338761, 0.01755229599, "8.871104"},
      {0.5f, 0.01f, 0.45f, 0.01f, 36.0388657, 73.75332679, 109.7921925, 0.8286726089, "842.310669"},
  };
  for (const Case& c : cases) {
    const model::ErrorChain r = run_chain(c.v1, c.ev1, c.v2, c.ev2);
    SCOPED_TRACE(testing::Message() << c.v1 << ", " << c.ev1 << ", " << c.v2 << ", " << c.ev2);
    EXPECT_TRUE(AgreesToTenDigits(r.eh1, c.eh1));
    EXPECT_TRUE(AgreesToTenDigits(r.eh2, c.eh2));
    EXPECT_TRUE(AgreesToTenDigits(r.ef, c.ef));
    EXPECT_TRUE(AgreesToTenDigits(r.ess, c.ess));
    EXPECT_EQ(displayed(r.em), c.em);
  }
  // The table holds only errors, so its last row is run again to check the estimate beside them.
  const model::ErrorChain last = run_chain(0.5f, 0.01f, 0.45f, 0.01f);
  EXPECT_EQ(displayed(last.h1), "-1049.276489");
  EXPECT_EQ(displayed(last.f), "253.002182");
  EXPECT_EQ(displayed(last.ss), "0.625001");
  EXPECT_EQ(displayed(last.m), "-438.298828");
  EXPECT_TRUE(g_reports.empty());
}

// Defeats the compiler's freedom to move the flag test across the call.
using test_support::opaque;

TEST_F(ModelTest, LogarithmKindsReportAndSubstitute) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double max = std::numeric_limits<double>::max();
  struct Case {
    double argument;
    const char* report;  // nullptr: none
    double substitute;   // compared by bits
  };
  // The table is built before the flags are cleared in the loop, so whatever std::log10 raises for
  // the last row cannot be taken for the model's doing. That row shows that even the least
  // subnormal has an ordinary logarithm and no report.
  const Case cases[] = {
      {0.0, "log10: SING error\n", -max},        {-0.0, "log10: SING error\n", -max},
      {-1.0, "log10: DOMAIN error\n", -nan},     {-inf, "log10: DOMAIN error\n", -nan},
      {-nan, "log10: DOMAIN error\n", -nan},     {-4.9e-324, "log10: DOMAIN error\n", -nan},
      {inf, "log10: OVERFLOW error\n", max},     {100.0, nullptr, 2.0},
      {4.9e-324, nullptr, std::log10(4.9e-324)},
  };
  for (const Case& c : cases) {
    g_reports.clear();
    fpu::clear_raised();
    // The argument is hidden from the compiler so that the call happens at run time, between
    // clearing the flags and reading them.
    const double got = model::log10(opaque(c.argument));
    // Read straight after the call, before the trace and the checks do floating-point work that
    // could raise flags of their own.
    const bool invalid = (fpu::raised() & fpu::kInvalid) != 0;
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.argument << " gave " << got);
    // A NaN is unequal to itself, so its sign and its being a NaN are checked apart; the payload
    // is not looked at.
    EXPECT_EQ(std::signbit(got), std::signbit(c.substitute));
    if (std::isnan(c.substitute)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, c.substitute);
    }
    EXPECT_EQ(g_reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    EXPECT_FALSE(invalid) << "no argument here may raise invalid operation";
  }
}

TEST_F(ModelTest, LogarithmOfPositiveNanRaisesInvalidOperationWithoutReport) {
  fpu::clear_raised();
  const double got = model::log10(opaque(std::numeric_limits<double>::quiet_NaN()));
  // Equality rather than a mask: no other flag may be raised. The sign of the NaN decides the
  // outcome, since the negative one in the table above is reported as a DOMAIN error and leaves
  // this flag clear.
  EXPECT_EQ(fpu::raised(), fpu::kInvalid);
  fpu::clear_raised();
  EXPECT_TRUE(std::isnan(opaque(got)));
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(ModelTest, OutOfDomainViscositiesReportInCallOrder) {
  struct Case {
    float v1, v2;
    int reports;
    const char *h100, *vsf, *em;
  };
  // The number of reports depends on the viscosity: 0 gives one, -1 and -0.6f give three. 0.4f is
  // about 0.400000006, just above 0.4, and still has a finite h1 without a report.
  const Case cases[] = {
      {0, 10, 1, "-NAN", "-NAN", "+NAN"},
      {100, -1, 3, "416.386597", "-NAN", "+NAN"},
      {-0.6f, 10, 3, "-NAN", "-NAN", "+NAN"},
      {0.4f, 10, 0, "-7316.633789", "-7480.076660", nullptr},
  };
  for (const Case& c : cases) {
    g_reports.clear();
    const model::ErrorChain r = run_chain(c.v1, 1, c.v2, 0.1f);
    SCOPED_TRACE(testing::Message() << c.v1 << " and " << c.v2);
    // Builds the expected list as that many copies of one text, so the count and every text are
    // checked together.
    EXPECT_EQ(g_reports, std::vector<std::string>(static_cast<std::size_t>(c.reports), "log10: DOMAIN error\n"));
    EXPECT_EQ(displayed(r.h1), c.h100);
    EXPECT_EQ(displayed(r.f), c.vsf);
    // A null em marks the row whose h1 and f are finite; the NaN expectations below do not apply
    // to it.
    if (c.em != nullptr) {
      EXPECT_EQ(displayed(r.ss), "-NAN");
      EXPECT_EQ(displayed(r.m), "-NAN");
      EXPECT_EQ(displayed(r.em), c.em);
    }
  }
}

TEST_F(ModelTest, InfiniteViscosityUsesOverflowSubstitutes) {
  const model::ErrorChain r = run_chain(std::numeric_limits<float>::infinity(), 1, 10, 0.1f);
  // Both reports come from the infinite first viscosity, as 10 for the second causes none in the
  // tests above.
  EXPECT_EQ(g_reports, (std::vector<std::string>{"log10: OVERFLOW error\n", "log10: OVERFLOW error\n"}));
  EXPECT_TRUE(AgreesToTenDigits(r.h1, 268335.6025));
  // With eh1 exactly zero, the error of the result comes from ess alone.
  EXPECT_EQ(r.eh1, 0.0);
  EXPECT_EQ(displayed(r.h1), "268335.593750");
  EXPECT_EQ(displayed(r.f), "268172.156250");
  EXPECT_EQ(displayed(r.ss), "1318433536.000000");
  EXPECT_EQ(displayed(r.m), "353861785092096.000000");
  EXPECT_EQ(displayed(r.em), "5978835968.000000");
}

TEST_F(ModelTest, ErrorsIgnoreTheSignOfEnteredErrorsAndScaleWithThem) {
  const model::ErrorChain plus = run_chain(68, 0.7f, 8.5f, 0.1f);
  const model::ErrorChain minus = run_chain(68, -0.7f, 8.5f, -0.1f);
  EXPECT_EQ(plus.em, minus.em);
  // Without this, two zero results would satisfy the equality above.
  EXPECT_GT(plus.em, 0.0);
  const model::ErrorChain zero = run_chain(68, 0, 8.5f, 0);
  EXPECT_EQ(zero.em, 0.0);
  // -0.0 equals 0.0, so the check above would let a negative zero through, which would be
  // displayed with its sign.
  EXPECT_FALSE(std::signbit(zero.em));
}

}  // namespace
