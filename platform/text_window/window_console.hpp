// The text window program's console as a text window in the terminal, and as
// plain standard streams when there is no terminal to draw on.
#pragma once

#include "platform/text/program_end.hpp"
#include "platform/text/text_stream.hpp"
#include "platform/text_window/program_file.hpp"
#include "platform/text_window/program_io.hpp"
#include "platform/text_window/text_window.hpp"
#include "platform/text_window/window_view.hpp"

namespace text_window {

class WindowConsole final : public ProgramIo {
 public:
  explicit WindowConsole(const ProgramFile& file);
  // False when the terminal cannot show the window.
  bool open() { return view_.open(text::kBreakStatus); }

  void write(std::string_view text) override;
  int get() override;
  void unget(int c) override { window_.unget(c); }
  void message_box(std::string_view caption, std::string_view text) override;
  void stop_box(std::string_view caption, std::string_view text, int stop_status) override;
  int end_and_wait() override;
  void vanish() override { view_.close(); }

 private:
  [[noreturn]] void end_program(int status);

  TextWindow window_;
  WindowView view_;
};

// The same dialogue on the plain streams, for scripts: what the window
// would show goes to standard output, message boxes to standard error as
// "caption: text", and nothing waits at the end. Output that could not be
// written and input that could not be read are reported at the end, as
// report_stream_failures() says them, with text::kStreamFailedStatus.
class PlainConsole final : public ProgramIo {
 public:
  explicit PlainConsole(const ProgramFile& file);
  void write(std::string_view text) override { out_.write(text); }
  int get() override { return in_.get(); }
  void unget(int c) override { in_.unget(c); }
  void message_box(std::string_view caption, std::string_view text) override;
  void stop_box(std::string_view caption, std::string_view text, int) override { message_box(caption, text); }
  int end_and_wait() override;
  void vanish() override {}

 private:
  const ProgramFile& file_;
  text::TextOutput out_;
  text::TextOutput err_;
  text::TextInput in_;
};

}  // namespace text_window
