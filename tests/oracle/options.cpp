/*
 * Turns command-line text into numbers: parse_number does the strict reading, and the other two
 * parsers add a range check or flag handling.
 */
#include "options.hpp"

#include <charconv>
#include <cstdio>
#include <string>

namespace oracle {

bool parse_number(std::string_view text, std::uint64_t& value, int base) {
  if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
  std::uint64_t read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read, base);
  // Trailing text leaves end short, as "12x" does, and overflow sets error; a bare "0x" is empty
  // by now.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  value = read;
  return true;
}

bool parse_thread_count(std::string_view text, unsigned& threads) {
  constexpr std::uint64_t kMostThreads = 1024;
  std::uint64_t n = 0;
  // The range is checked before the cast, so 2^32 + 1 cannot wrap to 1.
  if (!parse_number(text, n) || n == 0 || n > kMostThreads) return false;
  threads = static_cast<unsigned>(n);
  return true;
}

std::optional<DrawOptions> parse_draw_options(int argc, char** argv, std::string_view count_flag,
                                              DrawOptions defaults) {
  DrawOptions options = defaults;
  // Arguments go in flag and value pairs; a repeated flag's last value wins.
  for (int i = 1; i < argc; i += 2) {
    const std::string_view flag = argv[i];
    const bool known = flag == count_flag || flag == "--seed";
    // The order matters: argv[i + 1] is read only once it is known to exist.
    if (!known || i + 1 >= argc || !parse_number(argv[i + 1], flag == count_flag ? options.count : options.seed)) {
      const std::string flag_text(count_flag);
      std::fprintf(stderr, "usage: %s [%s N] [--seed N]\n", argv[0], flag_text.c_str());
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace oracle
