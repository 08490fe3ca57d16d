// What each host's files (posix/, web/, win32/) supply to the console's
// shared code: the terminal's modes, and the final key's reading and echo.
// What is done with them is written once, in input_modes.cpp and
// final_key.cpp.
#pragma once

#include <string_view>

#include "platform/text/code_pages.hpp"
#include "platform/text/key_decoder.hpp"

namespace console::host {

// The modes InputModes sets; the comments there say what each one is.
enum class Mode { line, key };

// Captures the settings of the terminal on standard input, for
// restore_terminal() to put back (input_modes.cpp has it done at exit too).
// False when there is no terminal there, or none whose settings can be had.
bool capture_terminal();
// Sets a mode on the captured terminal.
void set_mode(Mode mode);

// Waits for one key at the terminal on standard input, set in the key
// mode, and gives it as the key decoder gives a terminal's keys, its whole
// sequence consumed.
text::Key read_key(const text::TerminalCharset& charset);
// Writes a key's echo straight onto the terminal, never through standard
// output.
void write_echo(std::string_view bytes);

}  // namespace console::host
