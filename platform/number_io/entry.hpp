// Reading one number with the "%f" conversion of the C runtime both programs
// were written against: white space skipped, then [sign] digits [. digits]
// [e|E [sign] digits], converted to the nearest single-precision value.
#pragma once

#include <concepts>
#include <cstddef>

#include "platform/text/end_of_input.hpp"

namespace number_io {

// End of input, as the character sources below report it.
using text::kEnd;

enum class ScanStatus {
  number,        // a number was read; the first character after it stays
  no_number,     // the text cannot begin a number; the offending character stays
  end_of_input,  // the input ended before any character of a number
};

struct ScanResult {
  ScanStatus status;
  float value;  // meaningful for ScanStatus::number only
};

// A source of characters for the scanner: get() yields a byte (0..255) or
// kEnd; unget(c) pushes the last character got back, once.
template <class Source>
concept CharSource = requires(Source& s, int c) {
  { s.get() } -> std::same_as<int>;
  s.unget(c);
};

// Collects the characters of one number as they are recognised and turns
// them into a float. Holds at most kMaxDigits significant digits: more than
// any halfway point between two floats needs, with one sticky digit standing
// for everything dropped, so the conversion stays correctly rounded.
class NumberText {
 public:
  static constexpr std::size_t kMaxDigits = 128;

  void set_negative() { negative_ = true; }
  void add_integer_digit(char d);
  void add_fraction_digit(char d);
  void add_exponent_digit(char d);
  void set_exponent_negative() { exponent_negative_ = true; }
  // Correctly rounded; a magnitude past the float range gives an infinity.
  // Raises nothing into the programs' floating-point environment (fpu/),
  // which the stops come from; the processor's flags and errno, which the C
  // library's conversion may set, are read by nothing.
  float to_float() const;

 private:
  void keep_digit(char d);

  char digits_[kMaxDigits]{};
  std::size_t count_ = 0;
  bool dropped_nonzero_ = false;
  bool negative_ = false;
  long long scale_ = 0;  // power of ten applied to the kept digits
  long long exponent_ = 0;
  bool exponent_negative_ = false;
};

inline bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Reads one number. Only a character that cannot continue the number is put
// back. Where a prefix fits but does not finish a number, what was taken
// stays taken, as with a one-character push-back: a lone sign or point is no
// number and is consumed; "1e" or "1e+" followed by a non-digit reads as 1,
// the exponent marker and its sign consumed.
template <CharSource Source>
ScanResult scan_float(Source& in) {
  int c = in.get();
  while (is_space(c)) c = in.get();
  if (c == kEnd) return {ScanStatus::end_of_input, 0.0f};

  NumberText text;
  if (c == '+' || c == '-') {
    if (c == '-') text.set_negative();
    c = in.get();
  }
  bool any_digit = false;
  for (; is_digit(c); c = in.get()) {
    text.add_integer_digit(static_cast<char>(c));
    any_digit = true;
  }
  if (c == '.') {
    for (c = in.get(); is_digit(c); c = in.get()) {
      text.add_fraction_digit(static_cast<char>(c));
      any_digit = true;
    }
  }
  if (!any_digit) {
    in.unget(c);
    return {ScanStatus::no_number, 0.0f};
  }
  if (c == 'e' || c == 'E') {
    c = in.get();
    if (c == '+' || c == '-') {
      if (c == '-') text.set_exponent_negative();
      c = in.get();
    }
    for (; is_digit(c); c = in.get()) text.add_exponent_digit(static_cast<char>(c));
  }
  in.unget(c);
  return {ScanStatus::number, text.to_float()};
}

// The "%f" read of a measured value: the variable changes only when a
// number was read; the outcome is not otherwise reported.
template <CharSource Source>
void read_measured(Source& in, float& variable) {
  const ScanResult r = scan_float(in);
  if (r.status == ScanStatus::number) variable = r.value;
}

}  // namespace number_io
