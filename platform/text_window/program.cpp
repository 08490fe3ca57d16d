#include "platform/text_window/program.hpp"

#include <cstring>
#include <string_view>

#include "platform/text/code_pages.hpp"
#include "platform/text/program_end.hpp"
#include "platform/text/system_io.hpp"
#include "platform/text_window/fpu_stop.hpp"
#include "platform/text_window/program_file.hpp"
#include "platform/text_window/window_console.hpp"
#include "platform/text_window/window_view.hpp"

namespace text_window {
namespace {

// Where show_report() sends the model's reports. The model hands them to a
// free function (model::deliver_fault_report), which has no way to be given
// the program's input and output, so run_in() leaves this here while the
// program's main runs.
struct ReportChannel {
  ProgramIo& io;
  std::string_view caption;
};
const ReportChannel* g_reports = nullptr;

void show_stop_box(ProgramIo& io, std::string_view caption, fpu::Trap trap) {
  char text[64] = "Floating Point: ";
  std::strncat(text, stop_exception_name(trap), sizeof text - std::strlen(text) - 1);
  io.stop_box(caption, text, text::kStopStatus);
}

// The boxes are captioned with `caption`.
int run_in(ProgramIo& io, std::string_view caption, void (*program_main)(ProgramIo&)) {
  const ReportChannel reports{io, caption};
  g_reports = &reports;
  const fpu::Trap trap = text::run_until_fpu_stop([&] { program_main(io); });
  g_reports = nullptr;
  if (trap != fpu::Trap::none) {
    show_stop_box(io, caption, trap);
    io.vanish();
    return text::kStopStatus;
  }
  return io.end_and_wait();
}

}  // namespace

int run_program(std::string_view name, void (*program_main)(ProgramIo& io)) {
  text::reserve_standard_descriptors();
  text::take_terminal_locale();
  const ProgramFile file = ProgramFile::running(name);
  if (streams_reach_a_person()) {
    WindowConsole window(file);
    // A box is captioned as Windows names the file, ".exe" and all.
    if (window.open()) return run_in(window, file.file_name(), program_main);
  }
  // The plain streams' report lines begin as the Linux program's do.
  PlainConsole plain(file);
  return run_in(plain, file.name(), program_main);
}

void show_report(const char* text) { g_reports->io.message_box(g_reports->caption, text); }

}  // namespace text_window
