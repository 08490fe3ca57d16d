// The text window program's input and output: the text window that carries
// its standard streams (or the plain streams themselves), and message boxes.
#pragma once

#include <string_view>

namespace text_window {

class ProgramIo {
 public:

  // Standard output and standard error: Windows ANSI text, on screen when
  // the call returns; a line break travels as CR LF.
  virtual void write(std::string_view text) = 0;
  // Standard input, read a line at a time: a byte, or -1 at the end.
  virtual int get() = 0;
  virtual void unget(int c) = 0;
  // A modal box with the stop icon and one OK button; returns once confirmed.
  virtual void message_box(std::string_view caption, std::string_view text) = 0;
  // The floating-point stop's box: the run has already stopped, so closing
  // the window meanwhile ends it only as the stop does, with stop_status.
  virtual void stop_box(std::string_view caption, std::string_view text, int stop_status) = 0;
  // The program's main has returned: the end step, then the inactive
  // window until it is closed. Returns the exit status.
  virtual int end_and_wait() = 0;
  // The program ends at once, without the end step.
  virtual void vanish() = 0;

 protected:
  ~ProgramIo() = default;  // never owned through this interface
};

}  // namespace text_window
