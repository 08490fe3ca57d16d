// Start-up and end of a Windows text-window program: the window (or plain
// streams when there is no terminal), the floating-point support and its
// stop, the model's reports as message boxes, and the end step.
#pragma once

#include "platform/win/console.hpp"

namespace win {

// Exit status after a floating-point stop.
inline constexpr int kStopStatus = 3;

// Runs the program's main in its text window and returns the exit status:
// that of the closed inactive window, kBreakStatus when a break key or
// closing ended a read, kStopStatus after a floating-point stop.
int run_program(void (*program_main)(Console& console));

}  // namespace win
