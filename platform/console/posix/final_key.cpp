#include "platform/console/final_key.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "platform/console/key_code.hpp"
#include "platform/terminal/posix/key_reader.hpp"
#include "platform/text/code_pages.hpp"
#include "platform/text/key_decoder.hpp"
#include "platform/text/system_io.hpp"

namespace console {
namespace {

using text::Key;
using text::TerminalCharset;
using text::write_all;

// The terminal to echo on: standard input itself when it is open for
// writing, otherwise the same device opened again.
int open_echo_descriptor() {
  const int mode = ::fcntl(STDIN_FILENO, F_GETFL);
  if (mode >= 0 && (mode & O_ACCMODE) == O_RDWR) return ::dup(STDIN_FILENO);
  const char* name = ::ttyname(STDIN_FILENO);
  return name == nullptr ? -1 : ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

// Echoes the key on the terminal, never through standard output.
void echo_key(int code, const TerminalCharset& charset) {
  if (code == 0 || code == kNoKey) return;
  const int fd = open_echo_descriptor();
  if (fd < 0) return;
  const KeyEcho key_echo(code, charset, text::line_end(fd));
  const std::string_view echo = key_echo.bytes();
  write_all(fd, echo.data(), echo.size());
  ::close(fd);
}

}  // namespace

int read_key_with_echo(TerminalGuard& terminal) {
  if (!terminal.is_terminal()) return kNoKey;
  const TerminalCharset charset;
  terminal.enter_key_mode();
  // Read a byte at a time, in the key mode the guard sets: whatever is
  // typed after the key stays in the terminal for the shell. The gap is
  // fixed; ESCDELAY is a setting of ncurses programs.
  ::terminal::KeyReader keys(STDIN_FILENO, {.gap_ms = ::terminal::kUsualGapMs, .byte_at_a_time = true});
  const int code = code_of(text::KeyDecoder(keys, charset.is_utf8()).next());
  echo_key(code, charset);
  terminal.restore();
  return code;
}

}  // namespace console
