// A text window program whose main calls H with the double 0.4,
// which no typed entry can give: the logarithm meets exactly zero ("SING")
// and 870 times the substitute overflows when H rounds its result.
#include <string_view>

#include "fpu/checked_double.hpp"
#include "model/model.hpp"
#include "platform/number_io/display.hpp"
#include "platform/text_window/program.hpp"

namespace {

void call_h(text_window::ProgramIo& io) {
  io.write("H(0.4)\n");
  const float h = fpu::narrow_to_float(model::H(0.4));
  char number[number_io::kDisplayCapacity];
  const std::size_t n = number_io::format_displayed(h, number_io::NegativeZero::drop_sign, number);
  io.write(std::string_view(number, n));
  io.write("\n");
}

}  // namespace

void model::deliver_fault_report(const char* text) { text_window::show_report(text); }

int main() { return text_window::run_program("direct_h_call", call_h); }
