#include "platform/text_window/program.hpp"

#include <cstring>

#include "platform/text/code_pages.hpp"
#include "platform/text/text_stream.hpp"
#include "platform/text_window/fp_support.hpp"
#include "platform/text_window/program_file.hpp"
#include "platform/text_window/window_console.hpp"
#include "platform/text_window/window_view.hpp"

namespace text_window {
namespace {

// What the report channel and the stop need; set once by run_program().
Console* g_console = nullptr;
const ProgramFile* g_program_file = nullptr;
void (*g_program_main)(Console&) = nullptr;

void call_program_main() { g_program_main(*g_console); }

int run_in(Console& console, const ProgramFile& file, void (*program_main)(Console&)) {
  g_console = &console;
  g_program_file = &file;
  g_program_main = program_main;
  const int stopped_by = run_with_fp_support(call_program_main);
  if (stopped_by != 0) {
    char text[64] = "Floating Point: ";
    std::strncat(text, fp_exception_name(stopped_by), sizeof text - std::strlen(text) - 1);
    console.stop_box(file.name(), text, kStopStatus);
    console.vanish();
    return kStopStatus;
  }
  return console.end_and_wait();
}

}  // namespace

int run_program(void (*program_main)(Console& console)) {
  text::reserve_standard_descriptors();
  text::take_terminal_locale();
  const ProgramFile file;
  if (streams_reach_a_person()) {
    WindowConsole window(file);
    if (window.open()) return run_in(window, file, program_main);
  }
  PlainConsole plain(file);
  return run_in(plain, file, program_main);
}

void show_report(const char* text) { g_console->message_box(g_program_file->name(), text); }

}  // namespace text_window
