// On Windows the text window is a window of the system's own.
#pragma once

#include "platform/text_window/win32/win32_view.hpp"

namespace text_window {

using WindowView = Win32View;

// The window is for a person; a caller that gives the program a file or a
// pipe for either stream gets the plain-stream dialogue.
bool streams_reach_a_person();

}  // namespace text_window
