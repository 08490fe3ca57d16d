// The dialogue of the console program with error analysis, from the banner to
// the last result line.
#pragma once

#include "platform/text/text_stream.hpp"

namespace quinlar {

// Writes the banner and the prompts to out, reads the four entries from in,
// runs the estimate and error chains and writes the five result lines. The
// model's reports go to its report channel; floating-point exceptions are
// whatever the caller has set up.
void run_dialogue(text::TextInput& in, text::TextOutput& out);

}  // namespace quinlar
