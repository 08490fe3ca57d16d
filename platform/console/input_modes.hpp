// The terminal behind standard input, put into the modes the DOS console
// had and always left as it was found: at the normal end, at a stop, and
// when a signal ends or suspends the program; and set again in its mode
// when the program is continued after a stop.
#pragma once

namespace console {

// Puts the captured settings back. Safe in a signal handler; does nothing
// when nothing was captured.
void restore_terminal() noexcept;

// Captures the settings of the terminal on standard input (if it is one)
// and puts them back when it goes out of scope, at exit, and before any
// terminating signal takes its default course. One per program.
class InputModes {
 public:
  InputModes();
  ~InputModes() { restore(); }
  InputModes(const InputModes&) = delete;
  InputModes& operator=(const InputModes&) = delete;

  bool is_terminal() const { return captured_; }
  // Line entry as DOS had it, whatever mode the terminal was in: whole
  // lines, echoed, Enter ending them, the signal keys working; the suspend
  // character is an ordinary character, so Ctrl+Z reaches the input as byte 26.
  void enter_line_mode();
  // One key at a time: no line editing, no echo, no signal keys.
  void enter_key_mode();
  void restore() { restore_terminal(); }

 private:
  bool captured_;
};

}  // namespace console
