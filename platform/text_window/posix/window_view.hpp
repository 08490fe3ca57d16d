// On POSIX systems the text window is drawn in the terminal.
#pragma once

#include <unistd.h>

#include "platform/text_window/posix/terminal_view.hpp"

namespace text_window {

using WindowView = TerminalView;

// The window is for a person at the terminal; a caller that redirects
// either stream gets the plain-stream dialogue.
inline bool streams_reach_a_person() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

}  // namespace text_window
