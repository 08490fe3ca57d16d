// How far apart the bytes of one key may come: the native programs' key
// reader waits that long for the rest of a sequence, and so does the final
// key of a WebAssembly module under node.
#pragma once

namespace terminal {

// The usual longest pause between the bytes of one key, as ncurses has it.
inline constexpr int kUsualGapMs = 50;

}  // namespace terminal
