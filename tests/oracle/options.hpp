// Command line of the oracle programs: how many cases to draw and the seed,
// and the numbers the exhaustive modes take.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace oracle {

struct DrawOptions {
  std::uint64_t count;
  std::uint64_t seed;
};

// Reads "<count_flag> N" and "--seed N" in any order over the defaults;
// prints the usage and returns nothing on anything else.
std::optional<DrawOptions> parse_draw_options(int argc, char** argv, std::string_view count_flag, DrawOptions defaults);

// The whole of `text` as an unsigned number in `base` (in base 16 with or
// without "0x"); false, and `value` unchanged, for anything else.
bool parse_number(std::string_view text, std::uint64_t& value, int base = 10);

// A "--threads" value: 1 to 1024.
bool parse_thread_count(std::string_view text, unsigned& threads);

}  // namespace oracle
