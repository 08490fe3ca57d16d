#include "platform/console/host.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "platform/terminal/posix/key_reader.hpp"
#include "platform/text/code_pages.hpp"
#include "platform/text/key_decoder.hpp"
#include "platform/text/system_io.hpp"

namespace console::host {
namespace {

// The terminal to echo on: standard input itself when it is open for
// writing, otherwise the same device opened again.
int open_echo_descriptor() {
  const int mode = ::fcntl(STDIN_FILENO, F_GETFL);
  if (mode >= 0 && (mode & O_ACCMODE) == O_RDWR) return ::dup(STDIN_FILENO);
  const char* name = ::ttyname(STDIN_FILENO);
  return name == nullptr ? -1 : ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

// Read a byte at a time, in the key mode: whatever is typed after the key
// stays in the terminal for the shell. The gap is fixed; ESCDELAY is a
// setting of ncurses programs.
text::Key read_key(const text::TerminalCharset& charset) {
  terminal::KeyReader keys(STDIN_FILENO, {.gap_ms = terminal::kUsualGapMs, .byte_at_a_time = true});
  return text::KeyDecoder(keys, charset.is_utf8()).next();
}

void write_echo(std::string_view bytes) {
  const int fd = open_echo_descriptor();
  if (fd < 0) return;
  text::write_all(fd, bytes.data(), bytes.size());
  ::close(fd);
}

}  // namespace console::host
