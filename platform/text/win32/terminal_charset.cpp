// Text for the Windows console is prepared as UTF-8 and handed over as
// UTF-16 (WriteConsoleW), so every glyph shows whatever the console's code
// page is; the locale has no say.
#include "platform/text/code_pages.hpp"

namespace text {

void take_terminal_locale() {}

TerminalCharset::TerminalCharset() : utf8_(true) {}

}  // namespace text
