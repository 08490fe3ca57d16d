#include "platform/console/final_key.hpp"

#include "platform/console/host.hpp"
#include "platform/console/key_code.hpp"
#include "platform/text/system_io.hpp"
#include "platform/text/text_stream.hpp"

namespace console {

int read_key_with_echo(InputModes& modes) {
  if (!modes.is_terminal()) return kNoKey;
  const text::TerminalCharset charset;
  modes.enter_key_mode();
  const int code = code_of(host::read_key(charset));
  // The echo goes to the terminal on standard input, however the host
  // reaches it, and ends with that terminal's line break.
  const KeyEcho echo(code, charset, text::line_end(text::kStandardInput));
  if (!echo.bytes().empty()) host::write_echo(echo.bytes());
  modes.restore();
  return code;
}

}  // namespace console
