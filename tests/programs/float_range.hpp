// The command line of a program that writes one line for each float of a
// range of bit patterns: "NAME FIRST LAST", the patterns in hex, both
// included. The lines go to standard output, for another build's to be
// compared with them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace float_range {

inline bool parse_bits(const char* text, std::uint32_t& bits) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 16);
  bits = static_cast<std::uint32_t>(value);
  return *text != '\0' && *end == '\0' && value <= 0xffffffffu;
}

// Calls write_line(bits) for each pattern of the range the arguments give;
// the exit status.
template <class WriteLine>
int write_lines(int argc, char** argv, WriteLine write_line) {
  std::uint32_t first = 0, last = 0;
  if (argc != 3 || !parse_bits(argv[1], first) || !parse_bits(argv[2], last) || first > last) {
    std::fprintf(stderr, "usage: %s FIRST LAST (float bit patterns in hex)\n", argv[0]);
    return 2;
  }
  for (std::uint32_t bits = first;; ++bits) {
    write_line(bits);
    if (bits == last) break;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace float_range
