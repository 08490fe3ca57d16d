/*
 * Asks for two viscosities and the error of each, runs the model's error chain on them once and
 * prints five results. Control runs straight down: entries are read as floats, widened to double
 * for the model, and its results are narrowed to float again before printing. Nothing is kept
 * between calls.
 */
#include "quinlar/dialogue.hpp"

#include <string_view>

#include "fpu/checked_double.hpp"
#include "model/model.hpp"
#include "platform/number_io/dialogue_steps.hpp"

namespace {

using number_io::print_result;
using number_io::prompt_and_read;

// Text of the dialogue, code page 437: 0xA7 is º.
constexpr std::string_view kBanner[] = {
    "****************************************************************\n",
    "*                                                              *\n",
    "*   PROGRAM FOR THE ESTIMATION OF THE MEAN MOLECULAR WEIGHT    *\n",
    "*   OF PETROLEUM OILS FROM KINEMATIC VISCOSITY MEASUREMENTS    *\n",
    "*                 (error analysis included)                    *\n",
    "****************************************************************\n\n\n",
};
// The literal is split after \xA7 because F and C are hexadecimal digits, and the escape would
// otherwise take them in.
constexpr std::string_view kPromptV1 =
    "insert the kinematic viscosity (cSt) of the petroleum oil at 100\xA7" "F (37.78\xA7" "C):\n";
constexpr std::string_view kPromptEv1 =
    "insert the error linked to the kinematic viscosity (cSt) at 100\xA7" "F (37.78\xA7" "C):\n";
constexpr std::string_view kPromptV2 =
    "insert the kinematic viscosity (cSt) of the petroleum oil at 210\xA7" "F (98.89\xA7" "C):\n";
constexpr std::string_view kPromptEv2 =
    "insert the error linked to the kinematic viscosity (cSt) at 210\xA7" "F (98.89\xA7" "C):\n";

// The DOS runtime writes a negative zero with its sign.
constexpr number_io::NegativeZero kNegativeZero = number_io::NegativeZero::keep_sign;

}  // namespace

void quinlar::run_dialogue(text::TextInput& in, text::TextOutput& out) {
  float v1 = 0.0f, ev1 = 0.0f, v2 = 0.0f, ev2 = 0.0f;
  double v11 = 0.0, ev11 = 0.0, v22 = 0.0, ev22 = 0.0;
  model::ErrorChain chain{};
  float h11 = 0.0f, ff = 0.0f, sss = 0.0f, mm = 0.0f, emm = 0.0f;

  for (const std::string_view line : kBanner) out.write(line);
  prompt_and_read(in, out, kPromptV1, v1);
  prompt_and_read(in, out, kPromptEv1, ev1);
  prompt_and_read(in, out, kPromptV2, v2);
  prompt_and_read(in, out, kPromptEv2, ev2);
  out.write("\n\n");

  // Widening is exact, so the model gets the entry as rounded to float: 0.1 arrives as about
  // 0.10000000149.
  v11 = v1;
  v22 = v2;
  ev11 = ev1;
  ev22 = ev2;

  chain = model::error_chain(v11, ev11, v22, ev22);

  // All five values are narrowed before the first result line is written, so if a narrowing stops
  // the program, no partial set of results has been printed.
  h11 = fpu::narrow_to_float(chain.h1);
  ff = fpu::narrow_to_float(chain.f);
  mm = fpu::narrow_to_float(chain.m);
  emm = fpu::narrow_to_float(chain.em);
  sss = fpu::narrow_to_float(chain.ss);

  // The print order differs from the narrowing order: S comes third here although it is narrowed
  // last.
  print_result(out, " H100 = ", h11, kNegativeZero, " \n");
  print_result(out, " VSF = ", ff, kNegativeZero, " \n");
  print_result(out, " S = ", sss, kNegativeZero, " \n\n");
  print_result(out, " The mean molecular weight of the petroleum oil is ", mm, kNegativeZero, " g/mol\n");
  print_result(out, " The error associated to the mean molecular weight of the petroleum oil is ", emm, kNegativeZero,
               " g/mol\n");
}
