#include "platform/console/host.hpp"

#include <emscripten.h>

#include <string_view>

#include "platform/text/system_io.hpp"
#include "platform/text/web/host.hpp"

namespace console::host {
namespace {

using text::kEnd;

// The bytes of one read: a key's whole sequence comes in one, as the
// terminal sends it at once. There is no timed wait on this host, so the
// bytes that follow a key's first are those of the same read.
class ReadKeySource final : public text::KeySource {
 public:
  int get() override {
    if (next_ == end_) fill();
    return next_ == end_ ? kEnd : bytes_[next_++];
  }
  int get_soon() override { return next_ == end_ ? kEnd : bytes_[next_++]; }

 private:
  void fill() {
    next_ = 0;
    end_ = text::read_some(text::kStandardInput, bytes_, sizeof bytes_).size;
  }

  unsigned char bytes_[32];
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

// Writes the echo on the terminal, never on standard output when that is
// redirected: under node its controlling terminal, opened by node itself
// (Emscripten's files take a terminal for a file, and their writes to it
// fail); in a page, the page's terminal emulator.
EM_JS(void, node_write_to_terminal, (const char* bytes, int size), {
  try {
    const fs = require('fs');
    const terminal = fs.openSync('/dev/tty', 'w');
    fs.writeSync(terminal, HEAPU8.subarray(bytes, bytes + size));
    fs.closeSync(terminal);
  } catch (e) {
    // no terminal to echo on: the key is taken all the same
  }
});

}  // namespace

text::Key read_key(const text::TerminalCharset& charset) {
  ReadKeySource keys;
  return text::KeyDecoder(keys, charset.is_utf8()).next();
}

void write_echo(std::string_view bytes) {
  if (text::web::runs_under_node()) {
    node_write_to_terminal(bytes.data(), static_cast<int>(bytes.size()));
  } else {
    text::write_all(text::kStandardOutput, bytes.data(), bytes.size());
  }
}

}  // namespace console::host
