#include "platform/dos/final_key.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <string_view>

#include "platform/text/code_pages.hpp"
#include "platform/text/text_stream.hpp"

namespace dos {
namespace {

using text::TerminalCharset;
using text::write_all;

// Bytes of one key's sequence arrive together; a lone Esc is followed by
// nothing within this time.
constexpr int kSequenceGapMs = 50;
constexpr int kEsc = 0x1B;

int read_byte() {
  unsigned char c;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

int read_byte_soon() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, kSequenceGapMs);
  } while (ready < 0 && errno == EINTR);
  return ready == 1 ? read_byte() : -1;
}

// Consumes the rest of an escape sequence (CSI, SS3 or an Alt combination).
void consume_escape_sequence(int first) {
  if (first == '[') {
    for (int c = read_byte_soon(); c >= 0; c = read_byte_soon()) {
      if (c >= 0x40 && c <= 0x7E) return;
    }
  } else if (first == 'O') {
    read_byte_soon();
  }
}

// Decodes one character typed in the terminal's charset, whose first byte
// has the high bit set; 0 where it is not a character code page 437 has.
int decode_multibyte_key(int first, const TerminalCharset& charset) {
  char bytes[TerminalCharset::kMaxBytes] = {static_cast<char>(first)};
  std::size_t count = 1;
  for (;;) {
    char32_t c = 0;
    if (charset.is_utf8()) {
      const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
      if (static_cast<int>(count) == length) {
        c = static_cast<unsigned char>(bytes[0]) & (0x7F >> length);
        for (std::size_t i = 1; i < count; ++i) c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
        if (length == 1) return 0;
        const int code = text::cp437_byte_for(c);
        return code < 0 ? 0 : code;
      }
    } else {
      std::mbstate_t state{};
      wchar_t wide = 0;
      const std::size_t n = std::mbrtowc(&wide, bytes, count, &state);
      if (n == static_cast<std::size_t>(-1)) return 0;
      if (n != static_cast<std::size_t>(-2)) {
        const int code = text::cp437_byte_for(static_cast<char32_t>(wide));
        return code < 0 ? 0 : code;
      }
    }
    if (count == sizeof bytes) return 0;
    const int next = read_byte_soon();
    if (next < 0) return 0;
    bytes[count++] = static_cast<char>(next);
  }
}

int read_key_code(const TerminalCharset& charset) {
  const int first = read_byte();
  if (first < 0) return kNoKey;
  if (first == kEsc) {
    const int next = read_byte_soon();
    if (next < 0) return kEsc;
    consume_escape_sequence(next);
    return 0;
  }
  if (first >= 0x80) return decode_multibyte_key(first, charset);
  return first;
}

// The terminal to echo on: standard input itself when it is open for
// writing, otherwise the same device opened again.
int open_echo_descriptor() {
  const int mode = ::fcntl(STDIN_FILENO, F_GETFL);
  if (mode >= 0 && (mode & O_ACCMODE) == O_RDWR) return ::dup(STDIN_FILENO);
  const char* name = ::ttyname(STDIN_FILENO);
  return name == nullptr ? -1 : ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

// Enter only returns the cursor to column 1. Any other character is shown
// as its glyph, followed by a line break so that what comes after the
// program starts on a line of its own; a key without a code shows nothing.
void echo_key(int code, const TerminalCharset& charset) {
  if (code == 0 || code == kNoKey) return;
  const int fd = open_echo_descriptor();
  if (fd < 0) return;
  if (code == '\r') {
    write_all(fd, "\r", 1);
  } else {
    char glyph[TerminalCharset::kMaxBytes];
    const std::size_t n = charset.encode(text::cp437_glyph(static_cast<unsigned char>(code)), glyph);
    write_all(fd, glyph, n);
    const std::string_view line_break = text::line_end(fd);
    write_all(fd, line_break.data(), line_break.size());
  }
  ::close(fd);
}

}  // namespace

int read_key_with_echo(TerminalGuard& terminal) {
  if (!terminal.is_terminal()) return kNoKey;
  const TerminalCharset charset;
  terminal.enter_key_mode();
  const int code = read_key_code(charset);
  echo_key(code, charset);
  terminal.restore();
  return code;
}

}  // namespace dos
