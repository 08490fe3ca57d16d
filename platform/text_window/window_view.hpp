// The view the text window program shows its window in, picked by the host:
// drawn in the terminal with ncurses on POSIX systems, a window of the
// system's own on Windows, part of the page in a browser (WebAssembly, where
// under node there is none); none in a build for plain streams only
// (OILWEIGHT_PLAIN_STREAMS_ONLY). The views have the same members, so the
// console that holds one is written once. The host's sources that define them
// are picked in platform/CMakeLists.txt.
#pragma once

#if defined(_WIN32)
#include "platform/text_window/win32/win32_view.hpp"
#elif defined(__EMSCRIPTEN__)
#include "platform/text_window/web/browser_view.hpp"
#elif defined(OILWEIGHT_PLAIN_STREAMS_ONLY)
#include "platform/text_window/plain/plain_view.hpp"
#else
#include "platform/text_window/posix/terminal_view.hpp"
#endif

namespace text_window {

#if defined(_WIN32)
using WindowView = Win32View;
#elif defined(__EMSCRIPTEN__)
using WindowView = BrowserView;
#elif defined(OILWEIGHT_PLAIN_STREAMS_ONLY)
using WindowView = PlainView;
#else
using WindowView = TerminalView;
#endif

// The window is for a person: false when a caller gives either standard
// stream a file or a pipe (on POSIX systems, anything but a terminal), and
// the program then runs the plain-stream dialogue.
bool streams_reach_a_person();

}  // namespace text_window
