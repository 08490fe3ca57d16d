// The direct console read of one key, with its echo on the screen.
#pragma once

#include "platform/console/input_modes.hpp"

namespace console {

// What read_key_with_echo() returns when there is no key to wait for.
inline constexpr int kNoKey = -1;

// Waits for one key at the terminal on standard input and echoes its
// character on that terminal, never through standard output. Returns the
// key's code page 437 code, '\r' for Enter however the line break arrives;
// 0 for keys without one (function and cursor keys, Alt combinations, mouse
// reports), whose whole sequence is consumed. Returns kNoKey at once when
// standard input is not a terminal.
int read_key_with_echo(InputModes& modes);

}  // namespace console
