// Writes, for each float in a range of bit patterns, how the programs
// display it, with quinlar's rule for a negative value shown as zero and
// tamrel's: "<bits> <keeping the sign> <dropping it>", the bits in hex.
//
//   display_values FIRST LAST    (float_range.hpp)
#include <bit>
#include <cstdint>
#include <cstdio>

#include "platform/number_io/display.hpp"
#include "programs/float_range.hpp"

namespace {

void write_line(std::uint32_t bits) {
  const float x = std::bit_cast<float>(bits);
  char kept[number_io::kDisplayCapacity];
  char dropped[number_io::kDisplayCapacity];
  const std::size_t n_kept = number_io::format_displayed(x, number_io::NegativeZero::keep_sign, kept);
  const std::size_t n_dropped = number_io::format_displayed(x, number_io::NegativeZero::drop_sign, dropped);
  std::printf("%08x %.*s %.*s\n", static_cast<unsigned>(bits), static_cast<int>(n_kept), kept,
              static_cast<int>(n_dropped), dropped);
}

}  // namespace

int main(int argc, char** argv) { return float_range::write_lines(argc, argv, write_line); }
