// The entry scanner, one number at a time, on what users type and on a
// number far longer than any float needs.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "platform/number_io/entry.hpp"

namespace {

// Characters of a text, as the scanner takes them from its input stream.
class TextSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  int get() { return position_ < text_.size() ? static_cast<unsigned char>(text_[position_++]) : number_io::kEnd; }
  void unget(int c) {
    if (c != number_io::kEnd) --position_;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

void scan_one(benchmark::State& state, std::string_view text) {
  for (auto _ : state) {
    TextSource source(text);
    const number_io::ScanResult result = number_io::scan_float(source);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}

// 300 significant digits: past the 128 the scanner keeps, so the sticky
// digit stands for the rest.
const std::string& long_number() {
  static const std::string text = [] {
    std::string digits = "\n";
    for (int i = 0; i < 300; ++i) {
      digits += static_cast<char>('0' + (i * 7 + 3) % 10);
      if (i == 2) digits += '.';
    }
    return digits + "\n";
  }();
  return text;
}

BENCHMARK_CAPTURE(scan_one, integer, std::string_view("100\n"));
BENCHMARK_CAPTURE(scan_one, fraction, std::string_view("0.1\n"));
BENCHMARK_CAPTURE(scan_one, after_blanks, std::string_view("   37.78 "));
BENCHMARK_CAPTURE(scan_one, exponent, std::string_view("1.5e-3\n"));
BENCHMARK_CAPTURE(scan_one, six_decimals, std::string_view("-252.944092\n"));
BENCHMARK_CAPTURE(scan_one, long_300_digits, std::string_view(long_number()));

}  // namespace
