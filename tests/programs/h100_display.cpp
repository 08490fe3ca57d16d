// Writes, for each float entry u in a range of bit patterns, the H100 the
// dialogues show for it, the number of fault reports H made and the
// exceptions it raised: "<bits> <displayed> <reports> <exceptions>", all but
// the displayed value in hex.
//
//   h100_display FIRST LAST    (bit patterns in hex, both included)
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fpu/checked_double.hpp"
#include "fpu/environment.hpp"
#include "model/model.hpp"
#include "platform/number_io/display.hpp"

namespace {

unsigned g_reports = 0;

bool parse_bits(const char* text, std::uint32_t& bits) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 16);
  bits = static_cast<std::uint32_t>(value);
  return *text != '\0' && *end == '\0' && value <= 0xffffffffu;
}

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

int main(int argc, char** argv) {
  std::uint32_t first = 0, last = 0;
  if (argc != 3 || !parse_bits(argv[1], first) || !parse_bits(argv[2], last) || first > last) {
    std::fprintf(stderr, "usage: h100_display FIRST LAST (float bit patterns in hex)\n");
    return 2;
  }
  for (std::uint32_t bits = first;; ++bits) {
    write_line(bits);
    if (bits == last) break;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
