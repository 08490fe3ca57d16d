// Start-up and end of a text window program: the window (or plain
// streams when there is no terminal), the floating-point support and its
// stop, message boxes for the program's reports, and the end step.
#pragma once

#include "platform/text_window/console.hpp"

namespace text_window {

// Exit status after a floating-point stop.
inline constexpr int kStopStatus = 3;

// Runs the program's main in its text window and returns the exit status:
// that of the closed inactive window, kBreakStatus when a break key or
// closing ended a read, kStopStatus after a floating-point stop.
int run_program(void (*program_main)(Console& console));

// Shows a report in a message box captioned with the program's file name,
// over the window while run_program() runs; returns once it is confirmed.
void show_report(const char* text);

}  // namespace text_window
