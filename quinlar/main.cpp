// quinlar: the mean molecular weight of a petroleum oil from its kinematic
// viscosities at 100ºF and 210ºF, with the error propagated from the errors
// of the two measurements. A DOS console dialogue, run once, top to bottom.
#include "model/model.hpp"
#include "platform/console/final_key.hpp"
#include "platform/console/fpu_stop.hpp"
#include "platform/console/input_modes.hpp"
#include "platform/console/standard_streams.hpp"
#include "platform/text/code_pages.hpp"
#include "platform/text/program_end.hpp"
#include "platform/text/system_io.hpp"
#include "platform/text/text_stream.hpp"
#include "quinlar/dialogue.hpp"

// The model's logarithm reports go straight to standard error.
void model::deliver_fault_report(const char* text) { console::standard_error().write(text); }

int main() {
  text::reserve_standard_descriptors();
  // Without a terminal there is no character set to ask the locale for.
  if (text::is_terminal(text::kStandardInput) || text::is_terminal(text::kStandardOutput) ||
      text::is_terminal(text::kStandardError)) {
    text::take_terminal_locale();
  }
  console::InputModes input_modes;
  console::standard_output();  // made before the dialogue, so that a stop finds it made
  input_modes.enter_line_mode();
  console::run_with_fpu_stop([] { quinlar::run_dialogue(console::standard_input(), console::standard_output()); });
  console::standard_output().flush();
  // Results that never arrived, reports lost and entries that could not be
  // read must not pass for a run that went well.
  if (text::report_stream_failures(console::standard_error(), "quinlar", console::standard_input(),
                                   console::standard_output())) {
    return text::kStreamFailedStatus;
  }
  console::read_key_with_echo(input_modes);
  return 0;
}
