// Writes, for each float entry u in a range of bit patterns, the H100 the
// dialogues show for it, the number of fault reports H made and the
// exceptions it raised: "<bits> <displayed> <reports> <exceptions>", all but
// the displayed value in hex.
//
//   h100_display FIRST LAST    (float_range.hpp)
#include <bit>
#include <cstdint>
#include <cstdio>

#include "fpu/checked_double.hpp"
#include "fpu/environment.hpp"
#include "model/model.hpp"
#include "platform/number_io/display.hpp"
#include "programs/float_range.hpp"

namespace {

unsigned g_reports = 0;

void write_line(std::uint32_t bits) {
  g_reports = 0;
  fpu::clear_raised();
  const double u = std::bit_cast<float>(bits);
  const float h = fpu::narrow_to_float(model::H(u));
  char number[number_io::kDisplayCapacity];
  const std::size_t n = number_io::format_displayed(h, number_io::NegativeZero::keep_sign, number);
  std::printf("%08x %.*s %x %x\n", static_cast<unsigned>(bits), static_cast<int>(n), number, g_reports, fpu::raised());
}

}  // namespace

void model::deliver_fault_report(const char*) { ++g_reports; }

int main(int argc, char** argv) { return float_range::write_lines(argc, argv, write_line); }
