// On Windows the text window is a window of the system's own.
#pragma once

#include "platform/win/windows/win32_view.hpp"

namespace win {

using WindowView = Win32View;

// The window is for a person; a caller that gives the program a file or a
// pipe for either stream gets the plain-stream dialogue.
bool streams_reach_a_person();

}  // namespace win
