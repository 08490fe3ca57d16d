// Number entry against MPFR's correctly rounded conversion to binary32, over
// random decimal strings of the entry grammar aimed at the hard cases. Each
// scan must give the same bits, read the whole string and leave every
// floating-point exception flag clear.
//
//   conversion_oracle [--strings N] [--seed N]
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "binary_format.hpp"
#include "decimal_strings.hpp"
#include "options.hpp"
#include "fpu/environment.hpp"
#include "platform/number_io/entry.hpp"

namespace {

// Strings are drawn from a seeded generator one at a time, and each passes through the same
// checks. MPFR converts it first, and that answer is held against the bits the generator built the
// string around, where it has them. Only then does the scanner read the same text through an
// in-memory source, to be judged on completeness, exception flags and bits. One tally collects the
// counts for the summary and the exit status.
constexpr oracle::DrawOptions kDefaults{1'000'000, 19'890'101};
constexpr std::size_t kShownFaults = 20;

// Holds a reference, so the string must outlive the source.
class StringSource {
 public:
  explicit StringSource(const std::string& text) : text_(text) {}
  int get() {
    if (position_ == text_.size()) return number_io::kEnd;
    return static_cast<unsigned char>(text_[position_++]);
  }
  void unget(int c) {
    // get() does not advance at the end, so giving kEnd back must not step back either. With "1e5"
    // the fourth get() returns kEnd at position 3, and unget(kEnd) leaves it at 3, so at_end()
    // stays true.
    if (c != number_io::kEnd) --position_;
  }
  bool at_end() const { return position_ == text_.size(); }

 private:
  const std::string& text_;
  std::size_t position_ = 0;
};

std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }

// kClassCount must stay last: it sizes the name table and the tally, and the names follow this
// order.
enum ValueClass { kZero, kSubnormal, kNormal, kInfinite, kClassCount };
constexpr const char* kClassNames[kClassCount] = {"zero", "subnormal", "normal", "infinite"};

ValueClass class_of(float x) {
  switch (std::fpclassify(x)) {
    case FP_ZERO: return kZero;
    case FP_SUBNORMAL: return kSubnormal;
    case FP_INFINITE: return kInfinite;
    // A NaN would land here too, but check_one returns before classifying when MPFR reads one.
    default: return kNormal;
  }
}

struct Scan {
  bool number;    // a number was read
  bool consumed;  // nothing of the string was left
  float value;
  unsigned flags;  // floating-point exception flags raised by the scan
};

Scan scan(const std::string& text) {
  StringSource source(text);
  // Cleared just before the scan and read just after, so flags left by earlier arithmetic are not
  // charged to it.
  fpu::clear_raised();
  const number_io::ScanResult r = number_io::scan_float(source);
  const unsigned flags = fpu::raised();
  return {r.status == number_io::ScanStatus::number, source.at_end(), r.value, flags};
}

struct Tally {
  std::uint64_t by_kind[oracle::kStringKindCount] = {};
  std::uint64_t by_class[kClassCount] = {};
  std::uint64_t longest = 0;
  std::uint64_t differing = 0;
  std::uint64_t flag_leaks = 0;
  std::uint64_t incomplete = 0;
  std::uint64_t oracle_faults = 0;
  std::uint64_t shown = 0;
};

void print_float(const char* label, float x) {
  // Nine significant digits are enough to tell any two binary32 values apart.
  std::printf("    %-8s %a (%.9g, bits %08" PRIx32 ")\n", label, static_cast<double>(x), static_cast<double>(x),
              bits_of(x));
}

void print_fault(Tally& t, const char* what, const oracle::DecimalCase& c) {
  // The count is tested before it grows: calls 1 to 20 print, and the 21st sees 20 and returns.
  // All kinds of fault share it.
  if (t.shown++ >= kShownFaults) return;
  std::printf("  %s (%s): \"%s\"\n", what, oracle::kind_name(c.kind), c.text.c_str());
}

// The oracle checked against itself: where the construction of a string
// fixes its float, MPFR must agree.
bool oracle_is_sound(Tally& t, const oracle::DecimalCase& c, bool whole, float expected) {
  // Strings with no known bits pass as soon as MPFR has read them whole.
  if (whole && (!c.rounds_to || *c.rounds_to == bits_of(expected))) return true;
  ++t.oracle_faults;
  print_fault(t, "the oracle disagrees with the construction", c);
  print_float("MPFR", expected);
  if (c.rounds_to) print_float("built", std::bit_cast<float>(*c.rounds_to));
  return false;
}

void check_one(Tally& t, const oracle::DecimalCase& c) {
  ++t.by_kind[static_cast<std::size_t>(c.kind)];
  if (c.text.size() > t.longest) t.longest = c.text.size();
  float expected = 0;
  const bool whole = oracle::decimal_to_binary32(c.text, expected);
  // Without a trusted answer the string is not scanned, so the class counts add up to the strings
  // drawn less the oracle faults.
  if (!oracle_is_sound(t, c, whole, expected)) return;
  ++t.by_class[class_of(expected)];

  const Scan got = scan(c.text);
  // No return here: one string can count as incomplete, leaking flags and differing at once.
  if (!got.number || !got.consumed) {
    ++t.incomplete;
    print_fault(t, got.number ? "the scan left part of the string" : "the scan read no number", c);
  }
  if (got.flags != 0) {
    ++t.flag_leaks;
    print_fault(t, "the scan left floating-point flags raised", c);
    std::printf("    flags %#x\n", got.flags);
  }
  // Comparing bits tells -0 from +0, which == on floats would not.
  if (got.number && bits_of(got.value) != bits_of(expected)) {
    ++t.differing;
    print_fault(t, "the scan rounds differently", c);
    print_float("expected", expected);
    print_float("got", got.value);
  }
}

void print_summary(const oracle::DrawOptions& options, const Tally& t) {
  std::printf("conversion oracle: seed %" PRIu64 ", %" PRIu64 " strings, the longest %" PRIu64 " characters\n",
              options.seed, options.count, t.longest);
  for (std::size_t k = 0; k < oracle::kStringKindCount; ++k) {
    std::printf("  %10" PRIu64 "  %s\n", t.by_kind[k], oracle::kind_name(static_cast<oracle::StringKind>(k)));
  }
  std::printf("correctly rounded results:");
  for (std::size_t k = 0; k < kClassCount; ++k) std::printf(" %s %" PRIu64 ",", kClassNames[k], t.by_class[k]);
  std::printf("\nvalues that differ from MPFR: %" PRIu64 "\n", t.differing);
  std::printf("scans that left floating-point flags raised: %" PRIu64 "\n", t.flag_leaks);
  std::printf("scans that did not read the whole string as one number: %" PRIu64 "\n", t.incomplete);
  std::printf("strings where MPFR disagreed with their construction: %" PRIu64 "\n", t.oracle_faults);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<oracle::DrawOptions> options = oracle::parse_draw_options(argc, argv, "--strings", kDefaults);
  // Exit status 2 means no options to run with, 1 a fault of any kind, 0 none.
  if (!options) return 2;
  oracle::DecimalStrings strings(options->seed);
  Tally tally;
  for (std::uint64_t i = 0; i < options->count; ++i) check_one(tally, strings.next());
  print_summary(*options, tally);
  const bool clean = tally.differing == 0 && tally.flag_leaks == 0 && tally.incomplete == 0 && tally.oracle_faults == 0;
  return clean ? 0 : 1;
}
