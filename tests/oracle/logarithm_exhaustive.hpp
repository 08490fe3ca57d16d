// numerics::log10 against MPFR on every argument the programs can give it:
// H's first step, a = u + 0.6 for every float u (both signs, a > 0), its
// second step, the logarithm of each such a that is positive, and the
// substitute of an infinite argument, the largest double, with its own
// logarithm. Each distinct argument once, on all the machine's cores.
#pragma once

#include <optional>

namespace oracle {

struct LogarithmSweep {
  float from = -3.40282347e38f;  // the entries u swept, both included
  float to = 3.40282347e38f;
  unsigned threads = 0;  // 0: one per core
  bool filter = true;    // log10l first, MPFR where it cannot decide
};

// Reads "--exhaustive [--from U] [--to U] [--threads N] [--filter extended|none]";
// nothing when argv does not ask for the exhaustive mode; prints the usage
// and exits with status 2 on a mistake.
std::optional<LogarithmSweep> parse_logarithm_sweep(int argc, char** argv);

// Prints the counts; the exit status, 0 when every argument's logarithm is
// the correctly rounded one and the filter held on its whole sample.
int run_logarithm_sweep(const LogarithmSweep& sweep);

}  // namespace oracle
