// The text window program's floating-point stop: the stopping exceptions
// (program_end.hpp) end the run, and a box names the one that stopped it.
#pragma once

#include "fpu/environment.hpp"

namespace text_window {

// The name the stop box gives the exception that stopped a run; an empty
// one for fpu::Trap::none, which stops nothing.
const char* stop_exception_name(fpu::Trap trap);

}  // namespace text_window
