// Start-up and end of a text window program: the window (or plain
// streams when there is no terminal), the floating-point stop, message
// boxes for the program's reports, and the end step.
#pragma once

#include <string_view>

#include "platform/text_window/program_io.hpp"

namespace text_window {

// Runs the program's main in its text window, or on the plain streams when
// the window is not for a person or cannot be shown, and returns the exit
// status: 0 after a complete run, text::kStopStatus after a floating-point
// stop, text::kStreamFailedStatus when a plain stream failed (all three in
// platform/text/program_end.hpp). A break key while a read waits (once the inactive
// window it leaves is closed), or closing the window before the end step,
// ends the program from within with text::kBreakStatus.
// The program is called `name` where its host cannot tell its file's path.
int run_program(std::string_view name, void (*program_main)(ProgramIo& io));

// Shows a report in a message box captioned with the program's file name
// (after the last slash of its path, with any extension) while
// run_program() runs; returns once it is confirmed. On the plain streams
// the report is a line that begins with the program's name.
void show_report(const char* text);

}  // namespace text_window
