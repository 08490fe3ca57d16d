// tamrel: the mean molecular weight of a petroleum oil from its kinematic
// viscosities at 100ºF and 210ºF, in a text window that stays on screen,
// marked inactive, until it is closed.
#include <string_view>

#include "model/model.hpp"
#include "platform/number_io/display.hpp"
#include "platform/number_io/entry.hpp"
#include "platform/win/program.hpp"

namespace {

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

win::Console* g_console = nullptr;

void print(std::string_view text) { g_console->write(text); }

void print_result(std::string_view before, float value, std::string_view after) {
  char line[number_io::kLineCapacity];
  print(std::string_view(line, number_io::format_result_line(before, value, number_io::NegativeZero::drop_sign, after, line)));
}

void read_number(float& variable) { number_io::read_measured(*g_console, variable); }

void dialogue(win::Console& console) {
  g_console = &console;
  float v1 = 0.0f, v2 = 0.0f, h11 = 0.0f, mm = 0.0f, ff = 0.0f, sss = 0.0f;
  double v11 = 0.0, v22 = 0.0, h1 = 0.0, h2 = 0.0, f = 0.0, ss = 0.0, m = 0.0;

  for (const std::string_view line : kBanner) print(line);
  print(kPromptV1);
  read_number(v1);
  print(kPromptV2);
  read_number(v2);
  print("\n\n");

  v11 = v1;
  v22 = v2;
  h1 = model::H(v11);
  h2 = model::H(v22);
  f = h1 - h2;
  ss = model::S(f);
  m = model::MW(ss, h1);

  h11 = static_cast<float>(h1);
  ff = static_cast<float>(f);
  mm = static_cast<float>(m);
  sss = static_cast<float>(ss);

  print_result(" H100 = ", h11, " \n");
  print_result(" VSF = ", ff, " \n");
  print_result(" S = ", sss, " \n\n");
  print_result(" The mean molecular weight of the petroleum oil is ", mm, " g/mol\n");
}

}  // namespace

int main() { return win::run_program(dialogue); }
