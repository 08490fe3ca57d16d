#include "binary_format.hpp"

#include <string>

namespace oracle {
namespace {

class ScopedExponentRange {
 public:
  explicit ScopedExponentRange(const BinaryFormat& format) : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(format.emin);
    mpfr_set_emax(format.emax);
  }
  ~ScopedExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ScopedExponentRange(const ScopedExponentRange&) = delete;
  ScopedExponentRange& operator=(const ScopedExponentRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

// Past 10^8 in magnitude an exponent decides the result alone, for strings
// shorter than 10^7 characters: the value is then beyond 10^(10^8 - 10^7)
// or below its inverse. Exponents beyond that are written as 10^8 for
// MPFR, whose reading of an exponent near the range of a long goes wrong
// when zeros follow the point (MPFR 4.2.0 reads ".004e-9223372036854775807"
// as infinity).
constexpr std::size_t kExponentDigitsKept = 8;

std::string with_bounded_exponent(const std::string& text) {
  const std::size_t marker = text.find_first_of("eE");
  if (marker == std::string::npos) return text;
  std::size_t digits = marker + 1;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
  const std::size_t significant = text.find_first_not_of('0', digits);
  if (significant == std::string::npos || text.size() - significant <= kExponentDigitsKept) return text;
  return text.substr(0, digits) + "1" + std::string(kExponentDigitsKept, '0');
}

}  // namespace

bool fit_to_range(mpfr_ptr x, int ternary, const BinaryFormat& format) {
  const ScopedExponentRange range(format);
  mpfr_clear_overflow();
  ternary = mpfr_check_range(x, ternary, MPFR_RNDN);
  mpfr_subnormalize(x, ternary, MPFR_RNDN);
  const bool overflowed = mpfr_overflow_p() != 0;
  mpfr_clear_overflow();
  return overflowed;
}

bool round_to_format(mpfr_ptr result, mpfr_srcptr x, const BinaryFormat& format) {
  mpfr_set_prec(result, format.precision);
  const int ternary = mpfr_set(result, x, MPFR_RNDN);
  return fit_to_range(result, ternary, format);
}

bool decimal_to_binary32(const std::string& text, float& value) {
  if (text.size() >= 10'000'000) return false;
  const std::string bounded = with_bounded_exponent(text);
  mpfr_t x;
  mpfr_init2(x, kBinary32.precision);
  char* end = nullptr;
  const int ternary = mpfr_strtofr(x, bounded.c_str(), &end, 10, MPFR_RNDN);
  const bool whole = end == bounded.c_str() + bounded.size() && !mpfr_nan_p(x);
  fit_to_range(x, ternary, kBinary32);
  value = mpfr_get_flt(x, MPFR_RNDN);  // exact: x is a binary32 value now
  mpfr_clear(x);
  return whole;
}

}  // namespace oracle
