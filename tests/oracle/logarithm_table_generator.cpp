// Writes numerics/logarithm_table.hpp, the constants of the correctly rounded
// logarithm, to standard output: every one computed by MPFR at 400 bits and
// rounded to nearest into the parts the logarithm needs. A test runs this and
// compares its output with the committed header, so the two cannot drift.
//   build/dev/tests/oracle/logarithm_table_generator > numerics/logarithm_table.hpp
#include <mpfr.h>

#include <cstdio>

namespace {

constexpr mpfr_prec_t kWorkingBits = 400;
constexpr int kEntries = 512;  // the reduction's intervals, 2^-9 wide
constexpr int kSeriesTerms = 15;
constexpr mpfr_prec_t kFactorBits = 13;  // of the reduction's factors r

// Rounds value to nearest at `bits` bits, takes that off value and returns it.
double take_part(mpfr_t value, mpfr_prec_t bits) {
  mpfr_t part;
  mpfr_init2(part, bits);
  mpfr_set(part, value, MPFR_RNDN);
  const double d = mpfr_get_d(part, MPFR_RNDN);  // exact: bits <= 53
  mpfr_sub(value, value, part, MPFR_RNDN);       // exact at 400 bits
  mpfr_clear(part);
  return d;
}

// Prints value as parts of the given widths, each rounded to nearest from
// what the parts before it left: the sum is within 2^-(sum of widths) of it.
void print_parts(mpfr_t value, const int* widths, int count) {
  mpfr_t rest;
  mpfr_init2(rest, kWorkingBits);
  mpfr_set(rest, value, MPFR_RNDN);
  for (int i = 0; i < count; ++i) std::printf("%s%a", i == 0 ? "" : ", ", take_part(rest, widths[i]));
  mpfr_clear(rest);
}

constexpr int kTriple[] = {53, 53, 53};
// log10(2)'s first two parts have 42 bits, so that k times each is exact for
// every binary exponent k of a double, subnormal ones scaled (|k| < 2^11).
constexpr int kShortParts[] = {42, 42, 53, 53};

void print_constant(const char* comment, const char* name, mpfr_t value, const int* widths, int count) {
  std::printf("// %s\ninline constexpr double %s[%d] = {", comment, name, count);
  print_parts(value, widths, count);
  std::printf("};\n");
}

void print_constants() {
  mpfr_t v;
  mpfr_init2(v, kWorkingBits);
  mpfr_set_ui(v, 10, MPFR_RNDN);
  mpfr_log(v, v, MPFR_RNDN);
  mpfr_ui_div(v, 1, v, MPFR_RNDN);
  print_constant("1 / ln(10), to 2^-159 of itself.", "kInverseLn10", v, kTriple, 3);
  mpfr_set_ui(v, 2, MPFR_RNDN);
  mpfr_log10(v, v, MPFR_RNDN);
  print_constant("log10(2) in parts of 42, 42, 53 and 53 bits, to 2^-190 of itself.", "kLog10Of2", v, kShortParts, 4);
  std::printf("// 1/n for the series of ln(1 + t), each to 2^-159 of itself.\n");
  std::printf("inline constexpr double kInverseOf[%d][3] = {\n    {0, 0, 0},\n", kSeriesTerms + 1);
  for (int n = 1; n <= kSeriesTerms; ++n) {
    mpfr_set_ui(v, 1, MPFR_RNDN);
    mpfr_div_ui(v, v, n, MPFR_RNDN);
    std::printf("    {");
    print_parts(v, kTriple, 3);
    std::printf("},\n");
  }
  std::printf("};\n");
  mpfr_clear(v);
}

// Entry i covers the reduced arguments m within 2^-10 of c = 1 + i/512: r is
// 1/c rounded to 13 bits (1 itself for i = 0, so that near 1 nothing but the
// series is left), short enough that m·r is exact in two doubles with a
// single split, and -log10(r) in three parts. Nothing requires r to be
// exactly 1/c: the logarithm uses log10(r) for the r it multiplies by.
void print_entries() {
  std::printf(
      "// The reduction's entries: r near 1 / (1 + i/512) and -log10(r).\n"
      "inline constexpr Entry kEntries[%d] = {\n",
      kEntries);
  mpfr_t r, log_r;
  mpfr_init2(r, kFactorBits);
  mpfr_init2(log_r, kWorkingBits);
  for (int i = 0; i < kEntries; ++i) {
    mpfr_set_ui(r, kEntries, MPFR_RNDN);
    mpfr_div_ui(r, r, kEntries + i, MPFR_RNDN);
    mpfr_log10(log_r, r, MPFR_RNDN);
    mpfr_neg(log_r, log_r, MPFR_RNDN);
    if (mpfr_zero_p(log_r)) mpfr_set_zero(log_r, 1);  // -log10(1) is +0
    std::printf("    {%a, {", mpfr_get_d(r, MPFR_RNDN));
    print_parts(log_r, kTriple, 3);
    std::printf("}},\n");
  }
  mpfr_clears(r, log_r, static_cast<mpfr_ptr>(nullptr));
  std::printf("};\n");
}

}  // namespace

int main() {
  std::printf(
      "// Written by tests/oracle/logarithm_table_generator.cpp from MPFR; do not edit.\n"
      "// The constants of numerics::log10 (logarithm.cpp says how each is used).\n"
      "// clang-format off\n"
      "#pragma once\n\n"
      "namespace numerics::logarithm_table {\n\n"
      "struct Entry {\n"
      "  double r;                 // the reduction's factor, 13 bits\n"
      "  double minus_log10_r[3];  // -log10(r) as a sum of three doubles, to 2^-159\n"
      "};\n\n");
  print_constants();
  std::printf("\n");
  print_entries();
  std::printf("\n}  // namespace numerics::logarithm_table\n// clang-format on\n");
  return 0;
}
