// Text streams as the DOS and Windows C runtimes had them: "\n" goes out as
// CR LF (to a terminal, as it shows one line break), CR is dropped coming in,
// and byte 26 (Ctrl+Z) ends the input for good.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/text/code_pages.hpp"
#include "platform/text/end_of_input.hpp"

namespace text {

// An output stream of single-byte text in one code page. On a terminal it is
// unbuffered, each byte reaches the terminal as its glyph and a line break
// as line_end() (system_io.hpp) has it; elsewhere the bytes go out as they
// are, "\n" as CR LF, in blocks of kBlock bytes when it is buffered.
class TextOutput {
 public:
  static constexpr std::size_t kBlock = 512;
  enum class Buffering { unbuffered, blocks_unless_terminal };

  TextOutput(int fd, Buffering buffering, GlyphTable code_page);
  ~TextOutput();
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // One output call: the whole text, line breaks translated.
  void write(std::string_view text);
  // Writes out whatever the block buffer holds. Safe in a signal handler.
  void flush() noexcept;
  // The system's error number for the first write that failed, or 0. The
  // text of a failed write is lost, as on DOS; the program says so at its end.
  int error() const { return error_; }

 private:
  void write_to_terminal(std::string_view text);
  void append_to_block(char c);
  void send(const char* data, std::size_t size) noexcept;

  int fd_;
  bool terminal_;
  bool buffered_;
  GlyphTable code_page_;
  char block_[kBlock];
  std::size_t used_ = 0;
  int error_ = 0;
};

// An input stream read through a buffer of kBuffer bytes, a line at a time
// from a terminal. At a terminal Ctrl+D ends the input as well: a line that
// the terminal handed over without its line break was ended by it.
class TextInput {
 public:
  static constexpr std::size_t kBuffer = 512;
  explicit TextInput(int fd);

  // The next character (0..255), or kEnd for good once ended.
  int get();
  // Puts back the character last got; putting back the end does nothing.
  void unget(int c);
  // The system's error number for the read that failed, or 0. A failed
  // read ends the input as its end does; the program says so at its end.
  int error() const { return error_; }

 private:
  bool refill();

  int fd_;
  bool terminal_;
  unsigned char buffer_[kBuffer];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  int pushed_back_ = -1;
  bool ended_ = false;
  bool end_after_buffer_ = false;
  int error_ = 0;
};

// Writes "<program>: <what failed>: <the system's text for error>" as one
// line, or "<program>: <the system's text for error>" when what_failed is
// empty.
void report_failure(TextOutput& err, std::string_view program, std::string_view what_failed, int error);

// After the dialogue: a read of standard input or a write of standard
// output or standard error that failed, each said as one line on `err`
// (as far as it can still be written), "<program>: standard input: <text>",
// "<program>: <text>" and "<program>: standard error: <text>". True when
// there was any, for the program to end with a failure status.
bool report_stream_failures(TextOutput& err, std::string_view program, const TextInput& in, const TextOutput& out);

}  // namespace text
