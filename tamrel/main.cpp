// tamrel: the mean molecular weight of a petroleum oil from its kinematic
// viscosities at 100ºF and 210ºF, in a text window that stays on screen,
// marked inactive, until it is closed.
#include <string_view>

#include "fpu/checked_double.hpp"
#include "model/model.hpp"
#include "platform/number_io/dialogue_steps.hpp"
#include "platform/text_window/program.hpp"

namespace {

using number_io::print_result;
using number_io::prompt_and_read;

// Text of the dialogue, Windows ANSI: 0xBA is º.
constexpr std::string_view kBanner[] = {
    "****************************************************************\n",
    "*                                                              *\n",
    "*   PROGRAM FOR THE ESTIMATION OF THE MEAN MOLECULAR WEIGHT    *\n",
    "*   OF PETROLEUM OILS FROM KINEMATIC VISCOSITY MEASUREMENTS    *\n",
    "*                                                              *\n",
    "****************************************************************\n\n\n",
};
constexpr std::string_view kPromptV1 =
    "insert the kinematic viscosity (cSt) of the petroleum oil at 100\xBA" "F (37.78\xBA" "C):\n";
constexpr std::string_view kPromptV2 =
    "insert the kinematic viscosity (cSt) of the petroleum oil at 210\xBA" "F (98.89\xBA" "C):\n";

// The Windows runtime writes a negative zero without its sign.
constexpr number_io::NegativeZero kNegativeZero = number_io::NegativeZero::drop_sign;

void dialogue(text_window::ProgramIo& io) {
  float v1 = 0.0f, v2 = 0.0f, h11 = 0.0f, mm = 0.0f, ff = 0.0f, sss = 0.0f;
  double v11 = 0.0, v22 = 0.0;
  model::EstimateChain chain{};

  for (const std::string_view line : kBanner) io.write(line);
  prompt_and_read(io, io, kPromptV1, v1);
  prompt_and_read(io, io, kPromptV2, v2);
  io.write("\n\n");

  v11 = v1;
  v22 = v2;
  chain = model::estimate_chain(v11, v22);

  h11 = fpu::narrow_to_float(chain.h1);
  ff = fpu::narrow_to_float(chain.f);
  mm = fpu::narrow_to_float(chain.m);
  sss = fpu::narrow_to_float(chain.ss);

  print_result(io, " H100 = ", h11, kNegativeZero, " \n");
  print_result(io, " VSF = ", ff, kNegativeZero, " \n");
  print_result(io, " S = ", sss, kNegativeZero, " \n\n");
  print_result(io, " The mean molecular weight of the petroleum oil is ", mm, kNegativeZero, " g/mol\n");
}

}  // namespace

// The model's logarithm reports come up as message boxes.
void model::deliver_fault_report(const char* text) { text_window::show_report(text); }

// The name is the program's own where the system cannot tell its file's path.
int main() { return text_window::run_program("tamrel", dialogue); }
