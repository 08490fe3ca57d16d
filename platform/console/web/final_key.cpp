#include "platform/console/host.hpp"

#include <emscripten.h>

#include <string_view>

#include "platform/terminal/key_gap.hpp"
#include "platform/text/system_io.hpp"
#include "platform/text/web/host.hpp"

namespace console::host {
namespace {

using text::kEnd;

// Under node, a byte of the terminal in the key mode, whose reads wait at
// most a tenth of a second (time 1): read again until a byte comes, going
// back to node's loop between reads, so that node sees a signal while the
// key is awaited. With wait_ms (for the rest of a key's sequence) the reads
// are made to return at once (time 0, set once) and are asked again every
// few milliseconds until the time is up, as the tenths of the terminal's
// timer are longer than the gap. kNoByte when none came, kEnded when the
// terminal is gone.
constexpr int kNoByte = -1;
constexpr int kEnded = -2;
constexpr int kForever = -1;
EM_ASYNC_JS(int, node_read_byte, (int wait_ms), {
  const fs = require('fs');
  const byte = new Uint8Array(1);
  if (wait_ms >= 0 && !Module['oilweightReadsAtOnce']) {
    require('child_process').spawnSync('stty', [ 'time', '0' ], {stdio : [ 0, 'ignore', 'ignore' ]});
    Module['oilweightReadsAtOnce'] = true;
  }
  const pause = Module['oilweightReadsAtOnce'] ? 4 : 0;
  const deadline = wait_ms < 0 ? Infinity : Date.now() + wait_ms;
  for (;;) {
    let n = 0;
    try {
      n = fs.readSync(0, byte, 0, 1, null);
    } catch (failure) {
      if (failure.code != 'EAGAIN') return -2;
    }
    if (n == 1) return byte[0];
    if (Date.now() >= deadline) return -1;
    await new Promise(resolve => setTimeout(resolve, pause));
  }
});

// Under node, a byte at a time, as a native program reads its terminal:
// whatever is typed after the key stays there for the shell, and a key's
// sequence is read whole as long as its bytes come within the usual gap
// (over ssh or a serial line they come in more than one read).
class NodeKeySource final : public text::KeySource {
 public:
  int get() override { return byte_or_end(node_read_byte(kForever)); }
  int get_soon() override { return byte_or_end(node_read_byte(terminal::kUsualGapMs)); }

 private:
  static int byte_or_end(int read) { return read == kNoByte || read == kEnded ? kEnd : read; }
};

// In a page, the bytes of one read: a key's whole sequence comes in one,
// as the page's terminal hands it on at once. There is no timed wait
// there, so the bytes that follow a key's first are those of the same read.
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
  if (text::web::runs_under_node()) {
    NodeKeySource keys;
    return text::KeyDecoder(keys, charset.is_utf8()).next();
  }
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
