// A double result as the dialogue displays it: narrowed to float and written
// with six decimals, by the program's own code and, independently, by MPFR.
#pragma once

#include <string>

namespace oracle {

struct Displayed {
  bool overflows;  // a finite double beyond the float range: the run stops
  std::string text;
};

// By the program's number display.
Displayed display_of_program(double x);

// Narrowed by MPFR and written by MPFR's printf.
Displayed display_of_reference(double x);

}  // namespace oracle
