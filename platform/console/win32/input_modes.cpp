// The console behind standard input, in the modes the DOS console had. Only
// the input mode is changed (the output is written as UTF-16, so no code
// page needs to be), and it is put back at the normal end, at exit, at a
// stop, and when Ctrl+C, Ctrl+Break, closing the window, logging off or
// shutting down ends the program.
#include "platform/console/input_modes.hpp"

#include <windows.h>

#include "platform/console/host.hpp"
#include "platform/text/system_io.hpp"

namespace console {
namespace {

DWORD g_original_mode = 0;
volatile LONG g_captured = 0;

constexpr DWORD kLineEntry = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

void apply(DWORD mode) noexcept { SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), mode); }

// Runs on a thread of its own while the program goes on; returning FALSE
// passes the event on to the default handler, which ends the process.
BOOL WINAPI on_console_event(DWORD) {
  restore_terminal();
  return FALSE;
}

}  // namespace

void restore_terminal() noexcept {
  if (g_captured) apply(g_original_mode);
}

namespace host {

bool capture_terminal() {
  if (!text::is_terminal(text::kStandardInput) || !GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &g_original_mode)) {
    return false;
  }
  g_captured = 1;
  SetConsoleCtrlHandler(on_console_event, TRUE);
  return true;
}

void set_mode(Mode mode) {
  if (mode == Mode::line) {
    // Whole lines, echoed, Enter ending them and Ctrl+C working, whatever
    // mode the console was left in; Ctrl+Z then Enter reaches the input as
    // byte 26.
    apply(g_original_mode | kLineEntry);
  } else {
    // One key at a time: no line editing, no echo, Ctrl+C an ordinary key.
    apply(g_original_mode & ~kLineEntry);
  }
}

}  // namespace host
}  // namespace console
