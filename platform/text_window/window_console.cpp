#include "platform/text_window/window_console.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/text/system_io.hpp"

namespace text_window {

WindowConsole::WindowConsole(const ProgramFile& file) : window_(file.title()) {}

void WindowConsole::write(std::string_view text) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    window_.write(std::string_view(text.data() + start, std::min(end, text.size()) - start));
    if (end == std::string_view::npos) break;
    window_.write("\r\n");
    start = end + 1;
  }
  view_.show(window_);
}

int WindowConsole::get() {
  ReadOutcome outcome = ReadOutcome::line_ready;
  while (window_.needs_line() && outcome == ReadOutcome::line_ready) {
    outcome = view_.read_line(window_);
  }
  if (outcome == ReadOutcome::closed) end_program(text::kBreakStatus);
  if (outcome == ReadOutcome::break_key) {
    window_.end_step();
    view_.wait_until_closed(window_);
    end_program(text::kBreakStatus);
  }
  return window_.get();
}

void WindowConsole::message_box(std::string_view caption, std::string_view text) {
  if (!view_.message_box(window_, caption, text)) end_program(text::kBreakStatus);
}

void WindowConsole::stop_box(std::string_view caption, std::string_view text, int stop_status) {
  view_.set_closing_status(stop_status);
  view_.message_box(window_, caption, text);
}

int WindowConsole::end_and_wait() {
  view_.set_closing_status(0);  // a complete run, whichever way the inactive window closes
  window_.end_step();
  view_.wait_until_closed(window_);
  view_.close();
  return 0;
}

void WindowConsole::end_program(int status) {
  view_.close();
  std::exit(status);
}

namespace {

// A caption, which is UTF-8 like the file name it comes from, in the
// Windows ANSI of the streams.
std::string_view in_ansi(std::string_view caption, char (&out)[ProgramFile::kMaxTitle]) {
  return {out, text::utf8_to_cp1252(caption, out, sizeof out)};
}

}  // namespace

PlainConsole::PlainConsole(const ProgramFile& file)
    : file_(file),
      out_(text::kStandardOutput, text::TextOutput::Buffering::unbuffered, text::cp1252_glyph),
      err_(text::kStandardError, text::TextOutput::Buffering::unbuffered, text::cp1252_glyph),
      in_(text::kStandardInput) {}

void PlainConsole::message_box(std::string_view caption, std::string_view text) {
  char ansi_caption[ProgramFile::kMaxTitle];
  err_.write(in_ansi(caption, ansi_caption));
  err_.write(": ");
  err_.write(text);
  if (!text.ends_with('\n')) err_.write("\n");  // one line per box
}

// Results that never arrived, reports lost and entries that could not be
// read must not pass for a run that went well.
int PlainConsole::end_and_wait() {
  char ansi_name[ProgramFile::kMaxTitle];
  const bool failed = text::report_stream_failures(err_, in_ansi(file_.name(), ansi_name), in_, out_);
  return failed ? text::kStreamFailedStatus : 0;
}

}  // namespace text_window
