// quinlar: the mean molecular weight of a petroleum oil from its kinematic
// viscosities at 100ºF and 210ºF, with the error propagated from the errors
// of the two measurements. A DOS console dialogue, run once, top to bottom.
#include <unistd.h>

#include <clocale>

#include "model/model.hpp"
#include "platform/dos/final_key.hpp"
#include "platform/dos/fpu_stop.hpp"
#include "platform/dos/standard_streams.hpp"
#include "platform/dos/terminal.hpp"
#include "quinlar/dialogue.hpp"

// The model's logarithm reports go straight to standard error.
void model::deliver_fault_report(const char* text) { dos::standard_error().write(text); }

int main() {
  // The locale gives the terminal's character set, and nothing else: numbers
  // stay in the C locale. Without a terminal there is nothing to ask it.
  if (::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO)) std::setlocale(LC_CTYPE, "");
  dos::TerminalGuard terminal;
  dos::install_fpu_stop();
  terminal.enter_line_mode();
  quinlar::run_dialogue(dos::standard_input(), dos::standard_output());
  dos::standard_output().flush();
  dos::read_key_with_echo(terminal);
  return 0;
}
