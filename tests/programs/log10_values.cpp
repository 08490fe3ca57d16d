// Writes, for each float entry u in a range of bit patterns, the doubles of
// H's two logarithm steps and of H and eH themselves, all as bit patterns in
// hex: "<bits> <log10(u + 0.6)> <its log10> <H(u)> <eH(u, 1)>", a step that
// is not taken written as "-". The build machine's logarithm is proven
// correctly rounded on every such argument (logarithm_oracle --exhaustive),
// so the same lines from a target's build prove that target's too.
//
//   log10_values FIRST LAST    (float_range.hpp)
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "model/model.hpp"
#include "numerics/logarithm.hpp"
#include "programs/float_range.hpp"

namespace {

void write_step(double x) {
  if (x > 0 && !std::isinf(x)) {
    std::printf(" %016" PRIx64, std::bit_cast<std::uint64_t>(numerics::log10(x)));
  } else {
    std::printf(" -");
  }
}

void write_line(std::uint32_t bits) {
  const double u = std::bit_cast<float>(bits);
  const double a = u + 0.6;
  std::printf("%08" PRIx32, bits);
  write_step(a);
  write_step(a > 0 && !std::isinf(a) ? numerics::log10(a) : 0.0);
  std::printf(" %016" PRIx64 " %016" PRIx64 "\n", std::bit_cast<std::uint64_t>(model::H(u)),
              std::bit_cast<std::uint64_t>(model::eH(u, 1.0)));
}

}  // namespace

void model::deliver_fault_report(const char*) {}

int main(int argc, char** argv) { return float_range::write_lines(argc, argv, write_line); }
