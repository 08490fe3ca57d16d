// Reading a number: the grammar, what stays in the input, and correct
// rounding to single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "fpu/bit_cast.hpp"
#include "platform/number_io/entry.hpp"

namespace {

using number_io::ScanStatus;

// Serves a string through the get and unget pair that the number reader draws on. position_ marks
// the first unread character, so after a scan rest() shows exactly what the reader left behind.
class StringSource {
 public:
  explicit StringSource(std::string text) : text_(std::move(text)) {}
  int get() {
    if (position_ == text_.size()) return number_io::kEnd;
    // The cast keeps bytes from 0x80 up non-negative where char is signed.
    return static_cast<unsigned char>(text_[position_++]);
  }
  void unget(int c) {
    // get() does not advance at the end, so giving kEnd back must not step back either, or the
    // last character would be read twice. Otherwise the string's own character returns, whatever c
    // holds; a call before any get() would wrap position_.
    if (c != number_io::kEnd) --position_;
  }
  std::string rest() const { return text_.substr(position_); }

 private:
  std::string text_;
  std::size_t position_ = 0;
};

std::string hex(float x) {
  char text[48];
  // Hexadecimal floating point shows the float exactly, so two values one unit in the last place
  // apart look different in a failure message.
  std::snprintf(text, sizeof text, "%a", static_cast<double>(x));
  return text;
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

struct Case {
  std::string input;
  ScanStatus status;
  // Rows with another status put 0 here, and it is not checked.
  float value;  // for ScanStatus::number, compared by bits
  std::string rest;
};

const float kInf = std::numeric_limits<float>::infinity();
const float kMax = std::numeric_limits<float>::max();
const float kTiny = std::numeric_limits<float>::denorm_min();

// 1 + 2^-24, halfway between 1 and the float above it.
const std::string kHalfAboveOne = "1.000000059604644775390625";
// Halfway between the largest float and 2^128.
const std::string kHalfAboveMax = "340282356779733661637539395458142568448";

// Characters taken before the text stops fitting are not restored: "1ex" gives 1 and leaves "x",
// without the e. Ties go to the even neighbour: kHalfAboveOne gives 1, one more digit gives the
// next float up, and kHalfAboveMax gives infinity until its last digit drops from 8 to 7. In the
// long rows zeros and exponent combine: a 1 after 10,000,000 decimal zeros is 10^-10000001, which
// e10000001 brings back to 1. The table must follow the two string constants, which are
// initialised in order of definition.
const Case kCases[] = {
    {"100", ScanStatus::number, 100.0f, ""},
    {"  \n\n\t 42\n", ScanStatus::number, 42.0f, "\n"},
    {"-12.5 7", ScanStatus::number, -12.5f, " 7"},
    {"+.5x", ScanStatus::number, 0.5f, "x"},
    {"5.", ScanStatus::number, 5.0f, ""},
    {".3", ScanStatus::number, 0.3f, ""},
    {"1,5", ScanStatus::number, 1.0f, ",5"},
    {"1.2.3", ScanStatus::number, 1.2f, ".3"},
    {"1E3", ScanStatus::number, 1000.0f, ""},
    {"2.5e-1;", ScanStatus::number, 0.25f, ";"},
    {"1ex", ScanStatus::number, 1.0f, "x"},
    {"1e+x", ScanStatus::number, 1.0f, "x"},
    {"0x10", ScanStatus::number, 0.0f, "x10"},
    {"-0", ScanStatus::number, -0.0f, ""},
    {"0.4", ScanStatus::number, 0.4f, ""},
    {"123456789", ScanStatus::number, 123456792.0f, ""},
    {"1e39", ScanStatus::number, kInf, ""},
    {"-1e39", ScanStatus::number, -kInf, ""},
    {"1e99999999999999999999", ScanStatus::number, kInf, ""},
    {"1e-99999999999999999999", ScanStatus::number, 0.0f, ""},
    {"1e-50", ScanStatus::number, 0.0f, ""},
    {"1e-45", ScanStatus::number, kTiny, ""},
    {"3.4028235e38", ScanStatus::number, kMax, ""},
    {kHalfAboveMax, ScanStatus::number, kInf, ""},
    {kHalfAboveMax.substr(0, 38) + "7", ScanStatus::number, kMax, ""},
    {kHalfAboveOne, ScanStatus::number, 1.0f, ""},
    {kHalfAboveOne + "1", ScanStatus::number, std::nextafter(1.0f, 2.0f), ""},
    // The deciding digit far beyond the digits that are kept.
    {kHalfAboveOne + repeat('0', 300) + "1", ScanStatus::number, std::nextafter(1.0f, 2.0f), ""},
    {kHalfAboveOne + repeat('0', 300), ScanStatus::number, 1.0f, ""},
    {repeat('0', 400) + "1", ScanStatus::number, 1.0f, ""},
    {"0." + repeat('0', 400) + "1e401", ScanStatus::number, 1.0f, ""},
    {"1" + repeat('0', 300) + "e-300", ScanStatus::number, 1.0f, ""},
    {"1" + repeat('0', 38), ScanStatus::number, 1e38f, ""},
    // Zeros beyond any fixed exponent bound, cancelled by the exponent.
    {"0." + repeat('0', 10'000'000) + "1e10000001", ScanStatus::number, 1.0f, ""},
    {"1" + repeat('0', 10'000'000) + "e-10000000", ScanStatus::number, 1.0f, ""},
    {"1" + repeat('0', 1'000'000) + "e-10000000", ScanStatus::number, 0.0f, ""},
    {"0." + repeat('0', 999'999) + "1e10000000", ScanStatus::number, kInf, ""},
    {"-", ScanStatus::no_number, 0, ""},
    {"-x", ScanStatus::no_number, 0, "x"},
    {".\n5", ScanStatus::no_number, 0, "\n5"},
    {"+-1", ScanStatus::no_number, 0, "-1"},
    {",5", ScanStatus::no_number, 0, ",5"},
    {"abc", ScanStatus::no_number, 0, "abc"},
    {"inf", ScanStatus::no_number, 0, "inf"},
    {"nan", ScanStatus::no_number, 0, "nan"},
    {"e5", ScanStatus::no_number, 0, "e5"},
    {"", ScanStatus::end_of_input, 0, ""},
    {" \n \n", ScanStatus::end_of_input, 0, ""},
};

// The C library's strtof of the text a scan took: a reference that reads
// every digit typed, where the scan keeps a few and stands for the rest.
float read_by_the_library(const std::string& input, const std::string& rest) {
  return std::strtof(input.substr(0, input.size() - rest.size()).c_str(), nullptr);
}

// Every host's strtof rounds these correctly; MinGW-w64's gives up on the
// entries of a million digits and more, which the table alone checks.
constexpr std::size_t kLongestForTheLibrary = 1000;

// Each number is checked against the table and against the C library's
// reading of the same characters, which catches a table entry that is
// wrong as well as a scan that is. No floating-point flags are looked at:
// the scan computes outside the programs' software environment (fpu/),
// which it cannot raise, and the processor's flags its conversion raises
// are read by nothing.
TEST(Entry, RecognisesTheNumberAndLeavesTheRest) {
  for (const Case& c : kCases) {
    StringSource in(c.input);
    const number_io::ScanResult r = number_io::scan_float(in);
    const std::string shown = c.input.size() > 60 ? c.input.substr(0, 60) + "..." : c.input;
    EXPECT_EQ(r.status, c.status) << "input \"" << shown << "\"";
    if (c.status == ScanStatus::number) {
      EXPECT_EQ(fpu::bit_cast<std::uint32_t>(r.value), fpu::bit_cast<std::uint32_t>(c.value))
          << "input \"" << shown << "\": expected " << hex(c.value) << ", got " << hex(r.value);
      if (c.input.size() <= kLongestForTheLibrary) {
        const float reference = read_by_the_library(c.input, c.rest);
        EXPECT_EQ(fpu::bit_cast<std::uint32_t>(r.value), fpu::bit_cast<std::uint32_t>(reference))
            << "input \"" << shown << "\": the C library reads " << hex(reference) << ", the scan " << hex(r.value);
      }
    }
    EXPECT_EQ(in.rest(), c.rest) << "input \"" << shown << "\"";
  }
}

// The x that stops the first read goes back into the input, so the second read meets it again and
// the 5 behind it is never reached.
TEST(Entry, FailedReadLeavesVariableAndOffendingCharacter) {
  StringSource in("x 5");
  float v = 7.0f;
  number_io::read_measured(in, v);
  EXPECT_EQ(v, 7.0f);
  number_io::read_measured(in, v);
  EXPECT_EQ(v, 7.0f) << "the same character stops every later read";
  EXPECT_EQ(in.rest(), "x 5");
}

TEST(Entry, SeveralNumbersOnOneLineAnswerSeveralReads) {
  StringSource in("100 1\n10\n\n0.1\n");
  // The last element starts at -1 so that a fifth read storing 0 would show. Four numbers answer
  // four reads, the fourth crossing an empty line; the fifth finds just the final line break and
  // then the end.
  float v[5] = {0, 0, 0, 0, -1};
  for (float& x : v) number_io::read_measured(in, x);
  EXPECT_EQ(v[0], 100.0f);
  EXPECT_EQ(v[1], 1.0f);
  EXPECT_EQ(v[2], 10.0f);
  EXPECT_EQ(v[3], 0.1f);
  EXPECT_EQ(v[4], -1.0f) << "end of input leaves the variable";
}

}  // namespace
