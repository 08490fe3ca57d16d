#include "platform/win/program.hpp"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "model/model.hpp"
#include "platform/text/text_stream.hpp"
#include "platform/win/fp_support.hpp"
#include "platform/win/program_file.hpp"
#include "platform/win/window_console.hpp"

namespace win {
namespace {

// What the report channel and the stop need; set once by run_program().
Console* g_console = nullptr;
const ProgramFile* g_program_file = nullptr;
void (*g_program_main)(Console&) = nullptr;

void call_program_main() { g_program_main(*g_console); }

// The locale gives the terminal's character set only. The C locale names
// plain ASCII, but the terminals it runs in speak UTF-8.
void take_terminal_charset() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

int run_in(Console& console, const ProgramFile& file, void (*program_main)(Console&)) {
  g_console = &console;
  g_program_file = &file;
  g_program_main = program_main;
  const int stopped_by = run_with_fp_support(call_program_main);
  if (stopped_by != 0) {
    char text[64] = "Floating Point: ";
    std::strncat(text, fp_exception_name(stopped_by), sizeof text - std::strlen(text) - 1);
    console.message_box(file.name(), text);
    console.vanish();
    return kStopStatus;
  }
  return console.end_and_wait();
}

}  // namespace

int run_program(void (*program_main)(Console& console)) {
  text::reserve_standard_descriptors();
  take_terminal_charset();
  const ProgramFile file;
  if (::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1) {
    WindowConsole window(file);
    if (window.open()) return run_in(window, file, program_main);
  }
  PlainConsole plain(file);
  return run_in(plain, file, program_main);
}

}  // namespace win

// The model's logarithm reports come up as message boxes.
void model::deliver_fault_report(const char* text) {
  win::g_console->message_box(win::g_program_file->name(), text);
}
