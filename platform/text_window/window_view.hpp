// The view the text window program shows its window in, as its host has
// it: drawn in the terminal with ncurses on POSIX systems, a window of the
// system's own on Windows, part of the page in a browser (WebAssembly, where
// under node there is none); none in a build for plain streams only. The
// build picks the host's view once, with its sources (platform/CMakeLists.txt),
// and names its header here; the header defines WindowView, a
// TextWindowView (view_contract.hpp).
#pragma once

#include OILWEIGHT_WINDOW_VIEW_HEADER

namespace text_window {

// The window is for a person: false when a caller gives either standard
// stream a file or a pipe (on POSIX systems, anything but a terminal), and
// the program then runs the plain-stream dialogue.
bool streams_reach_a_person();

}  // namespace text_window
