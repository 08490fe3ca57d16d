// The displayed H100 of every positive finite single-precision entry, or of
// a slice of them, against MPFR in both ways of the model oracle, on all the
// machine's cores; or the doubles H and eH themselves against way (a).
#pragma once

#include <cstdint>
#include <optional>

namespace oracle {

struct ExhaustiveOptions {
  std::uint32_t first = 0x0000'0001;  // float bit patterns, both included
  std::uint32_t last = 0x7f7f'ffff;
  unsigned threads = 0;              // 0: one per core
  bool c_library_logarithm = false;  // H with the C library's log10 in place of the model's
  bool doubles = false;              // the doubles H(u) and eH(u, 1) instead of the displayed H100
};

// Reads "--exhaustive [--first HEX] [--last HEX] [--threads N]
// [--logarithm model|c-library] [--compare display|doubles]"; nothing when
// argv does not ask for the exhaustive mode; prints the usage and exits with
// status 2 on a mistake. With doubles, the patterns may be those of
// negative floats too (80000000 to ff800000; NaNs are skipped), and every
// entry goes to MPFR: the doubles H(u) and eH(u, 1), reports included, must
// be way (a)'s, the same chain with every step correctly rounded.
std::optional<ExhaustiveOptions> parse_exhaustive_options(int argc, char** argv);

// Prints the counts and every differing entry; returns the exit status:
// 0 when nothing differs and the filter held on every entry it was checked on.
int run_exhaustive(const ExhaustiveOptions& options);

}  // namespace oracle
