// The console program's standard streams: code page 437 text streams, standard
// output unbuffered on a terminal and in 512-byte blocks otherwise.
#pragma once

#include "platform/text/text_stream.hpp"

namespace console {

// Made on first use; standard output is written out when the program ends
// normally, and by the floating-point stop.
text::TextOutput& standard_output();
text::TextOutput& standard_error();
text::TextInput& standard_input();

}  // namespace console
