// Arbitrary bytes read as a run of number entries, one scan after another
// until the input ends, as successive reads of a program would take them.
// Each scan is checked against a reference recogniser written here from the
// grammar, [sign] digits [. digits] [e|E [sign] digits] after white space:
// the same outcome, exactly the recognised characters taken, the value
// bit for bit the one strtof gives for the recognised text, no character
// read past the end, the push-back used as a one-character push-back, and
// the floating-point environment left as it was found, with the program's
// traps (invalid, division by zero, overflow) set during the scan.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fpu/environment.hpp"
#include "platform/number_io/entry.hpp"

namespace {

using number_io::kEnd;
using number_io::ScanResult;
using number_io::ScanStatus;

[[noreturn]] void fail(const char* what, std::size_t offset) {
  std::fprintf(stderr, "scan_float_fuzzer: %s (scan starting at byte %zu)\n", what, offset);
  std::abort();
}

// The input bytes as a character source that checks how it is used.
class CheckedSource {
 public:
  CheckedSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // A new scan: no character of the previous one may be put back, and the
  // end may be reported once more.
  void begin_scan() {
    end_reported_ = false;
    may_unget_ = false;
    scan_start_ = position_;
  }

  int get() {
    if (end_reported_) fail("get() after the end was reported", scan_start_);
    may_unget_ = true;
    if (position_ == size_) {
      end_reported_ = true;
      last_ = kEnd;
      return kEnd;
    }
    last_ = data_[position_++];
    return last_;
  }

  void unget(int c) {
    if (!may_unget_) fail("unget() without a get() before it", scan_start_);
    if (c != last_) fail("unget() of a character other than the last one got", scan_start_);
    may_unget_ = false;
    if (c != kEnd) --position_;
  }

  // What a program does with a character no read will take: drops it.
  void drop() { ++position_; }

  std::size_t position() const { return position_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  std::size_t scan_start_ = 0;
  int last_ = kEnd;
  bool may_unget_ = false;
  bool end_reported_ = false;
};

// The reference: white space as the C locale's isspace has it, decimal digits.
bool space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool digit(int c) { return c >= '0' && c <= '9'; }

struct Expected {
  ScanStatus status;
  std::size_t end;    // where the next scan starts
  std::string token;  // the text that names the value, for a number
};

Expected recognise(const std::uint8_t* data, std::size_t size, std::size_t p) {
  const auto at = [&](std::size_t i) { return i < size ? int{data[i]} : kEnd; };
  while (space(at(p))) ++p;
  if (at(p) == kEnd) return {ScanStatus::end_of_input, p, {}};

  std::string token;
  bool mantissa_digit = false;
  if (at(p) == '+' || at(p) == '-') token += static_cast<char>(data[p++]);
  for (; digit(at(p)); ++p) {
    token += static_cast<char>(data[p]);
    mantissa_digit = true;
  }
  if (at(p) == '.') {
    token += static_cast<char>(data[p++]);
    for (; digit(at(p)); ++p) {
      token += static_cast<char>(data[p]);
      mantissa_digit = true;
    }
  }
  // What was taken stays taken: a lone sign or point is consumed.
  if (!mantissa_digit) return {ScanStatus::no_number, p, {}};

  if (at(p) == 'e' || at(p) == 'E') {
    // The marker and its sign are taken even when no exponent digit
    // follows; the value is then that of the mantissa alone.
    std::string exponent = "e";
    ++p;
    if (at(p) == '+' || at(p) == '-') exponent += static_cast<char>(data[p++]);
    bool exponent_digit = false;
    for (; digit(at(p)); ++p) {
      exponent += static_cast<char>(data[p]);
      exponent_digit = true;
    }
    if (exponent_digit) token += exponent;
  }
  return {ScanStatus::number, p, token};
}

// The reference outcome of each scan in turn, with strtof of the recognised
// text for each number.
struct Step {
  Expected expected;
  float value;
};

void reference_steps(const std::uint8_t* data, std::size_t size, std::vector<Step>& steps) {
  steps.clear();
  for (std::size_t p = 0;;) {
    const Expected e = recognise(data, size, p);
    float value = 0.0f;
    if (e.status == ScanStatus::number) {
      char* end = nullptr;
      value = std::strtof(e.token.c_str(), &end);
      if (end != e.token.c_str() + e.token.size()) fail("strtof did not take the whole recognised text", p);
    }
    steps.push_back({e, value});
    if (e.status == ScanStatus::end_of_input) break;
    // A read that took nothing would take nothing forever: the driver
    // below drops the offending character and goes on with the rest.
    p = e.end == p ? p + 1 : e.end;
  }
}

void check_scans(const std::uint8_t* data, std::size_t size, const std::vector<Step>& steps, unsigned flags) {
  CheckedSource in(data, size);
  for (const Step& step : steps) {
    const std::size_t start = in.position();
    const Expected& expected = step.expected;
    in.begin_scan();
    const ScanResult r = number_io::scan_float(in);

    if (fpu::raised() != flags) fail("the scan changed the floating-point flags", start);
    if (r.status != expected.status) fail("status differs from the reference", start);
    if (in.position() != expected.end) fail("took other characters than the reference", start);
    if (r.status == ScanStatus::number &&
        std::bit_cast<std::uint32_t>(r.value) != std::bit_cast<std::uint32_t>(step.value)) {
      std::fprintf(stderr, "scan_float_fuzzer: value %a, strtof of the recognised text gives %a\n",
                   static_cast<double>(r.value), static_cast<double>(step.value));
      fail("value differs from strtof of the recognised text", start);
    }
    if (in.position() == start && r.status != ScanStatus::end_of_input) in.drop();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<Step> steps;
  reference_steps(data, size, steps);

  // The scans run with the program's traps set, or for inputs of odd length
  // with overflow alone trapping and the two others already raised: the
  // scanner must stop nothing and leave the environment as it finds it.
  const bool odd = size % 2 != 0;
  const unsigned flags = odd ? fpu::kInvalid | fpu::kDivideByZero : 0;
  const fpu::Trap trap = fpu::run_with_traps(odd ? fpu::kOverflow : fpu::kAllExceptions, [&] {
    fpu::raise(flags);
    check_scans(data, size, steps, flags);
  });
  if (trap != fpu::Trap::none) fail("a scan raised a floating-point exception that trapped", 0);
  return 0;
}
