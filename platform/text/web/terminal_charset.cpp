// The terminal's character set is UTF-8: node writes text to a terminal in
// UTF-8, and a page's terminal emulator takes it. The module's own locale
// (Emscripten's) is not the user's, so it is not asked.
#include <clocale>

#include "platform/text/code_pages.hpp"

namespace text {

void take_terminal_locale() { std::setlocale(LC_CTYPE, "C.UTF-8"); }

TerminalCharset::TerminalCharset() : utf8_(true) {}

}  // namespace text
