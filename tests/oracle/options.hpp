// Command line of the oracle programs: how many cases to draw and the seed.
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

}  // namespace oracle
