/*
 * Turns program text into bytes for a descriptor and back. Output takes one of two paths, fixed at
 * construction: a terminal gets glyphs through a local frame, anything else gets bytes through
 * block_, and both end in send(), which keeps the first error. Input flows from refill() into
 * get(), which filters it. The failure reports only read the errors the streams have kept, so
 * buffered output must be flushed before them for its last block to count.
 */
#include "platform/text/text_stream.hpp"

#include "platform/text/system_io.hpp"

namespace text {
void report_failure(TextOutput& err, std::string_view program, std::string_view what_failed, int error) {
  err.write(program);
  if (!what_failed.empty()) {
    err.write(": ");
    err.write(what_failed);
  }
  err.write(": ");
  err.write(error_text(error));
  err.write("\n");
}

bool report_stream_failures(TextOutput& err, std::string_view program, const TextInput& in, const TextOutput& out) {
  // Taken before the reports are written: writing them changes err's.
  const int input_error = in.error();
  const int output_error = out.error();
  const int reports_error = err.error();
  if (input_error != 0) report_failure(err, program, "standard input", input_error);
  if (output_error != 0) report_failure(err, program, {}, output_error);
  if (reports_error != 0) report_failure(err, program, "standard error", reports_error);
  return input_error != 0 || output_error != 0 || reports_error != 0;
}

// buffered_ is computed from terminal_, so terminal_ must stay declared before it in the class.
TextOutput::TextOutput(int fd, Buffering buffering, GlyphTable code_page)
    : fd_(fd),
      terminal_(is_terminal(fd)),
      buffered_(buffering == Buffering::blocks_unless_terminal && !terminal_),
      code_page_(code_page) {}

TextOutput::~TextOutput() { flush(); }

void TextOutput::write(std::string_view text) {
  if (terminal_) {
    write_to_terminal(text);
    return;
  }
  for (const char c : text) {
    if (c == '\n') append_to_block('\r');
    append_to_block(c);
  }
  if (!buffered_) flush();
}

void TextOutput::append_to_block(char c) {
  // There is room for c on entry, since a block that fills up is sent at once and used_ returns to
  // 0.
  block_[used_++] = c;
  if (used_ == kBlock) flush();
}

void TextOutput::flush() noexcept {
  send(block_, used_);
  used_ = 0;
}

void TextOutput::send(const char* data, std::size_t size) noexcept {
  const int error = write_all(fd_, data, size);
  if (error_ == 0) error_ = error;
}

// The whole text goes to the terminal in as few writes as the frame allows.
// The terminal's settings and character set are looked up for each call:
// whatever set them up before, they are the ones in force now.
void TextOutput::write_to_terminal(std::string_view text) {
  const std::string_view line_break = line_end(fd_);
  const TerminalCharset charset;
  char frame[1024];
  std::size_t used = 0;
  for (const char c : text) {
    if (used + 2 * TerminalCharset::kMaxBytes > sizeof frame) {
      send(frame, used);
      used = 0;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      for (const char b : line_break) frame[used++] = b;
    } else if (byte >= 0x20 && byte < 0x7F) {
      frame[used++] = c;
    } else {
      char glyph[TerminalCharset::kMaxBytes];
      const std::size_t n = charset.encode(code_page_(byte), glyph);
      for (std::size_t i = 0; i < n; ++i) frame[used++] = glyph[i];
    }
  }
  send(frame, used);
}

TextInput::TextInput(int fd) : fd_(fd), terminal_(is_terminal(fd)) {}

bool TextInput::refill() {
  if (end_after_buffer_) return false;
  const ReadResult read = read_some(fd_, buffer_, kBuffer);
  if (error_ == 0) error_ = read.error;
  if (read.size == 0) return false;
  position_ = 0;
  length_ = read.size;
  // A terminal read of "abc" without "\n" is served first, and the next refill then ends the
  // input. A full buffer does not count, as it may be a longer line cut at 512 bytes.
  if (terminal_ && length_ < kBuffer && buffer_[length_ - 1] != '\n') end_after_buffer_ = true;
  return true;
}

int TextInput::get() {
  // A character put back comes first, even after the input has ended.
  if (pushed_back_ >= 0) {
    const int c = pushed_back_;
    pushed_back_ = -1;
    return c;
  }
  while (!ended_) {
    if (position_ == length_ && !refill()) break;
    const unsigned char c = buffer_[position_++];
    if (c == '\r') continue;
    // Whatever follows Ctrl+Z in the buffer is never served, as ended_ stays set.
    if (c == kCtrlZ) break;
    return c;
  }
  ended_ = true;
  return kEnd;
}

void TextInput::unget(int c) {
  if (c != kEnd) pushed_back_ = c;
}

}  // namespace text
