// Keys as a terminal sends them: one character, one control code, or one
// escape sequence, decoded by the grammar that every terminal follows
// rather than by the list of sequences that one terminal description names.
// Whatever arrives is consumed key by key, so that no part of a sequence is
// ever taken for typed text, whatever the TERM setting says.
#pragma once

#include "platform/text/end_of_input.hpp"

namespace text {

// Where the bytes come from. kEnd (end_of_input.hpp) once the input has
// ended or failed.
class KeySource {
 public:
  static constexpr int kInterrupted = -2;  // get() only: a signal wants looking at

  // The next byte, waiting as long as it takes.
  virtual int get() = 0;
  // The next byte if it arrives within the short gap that separates the
  // bytes of one key; kEnd otherwise.
  virtual int get_soon() = 0;

 protected:
  ~KeySource() = default;
};

struct Key {
  enum class Kind : unsigned char {
    end,          // the input has ended
    interrupted,  // a signal came before any byte; nothing was consumed
    character,    // a character with a code of 32 or above, in `character`
    control,      // a control code (0 to 31, or 127) in `character`
    function,     // a named key, in `name` (and `number` for F1 to F20)
    mouse,        // a mouse report, in `mouse`
    other,        // any other sequence, or a byte that is no character
  };
  enum class Name : unsigned char { none, up, down, left, right, home, end, insert, remove, page_up, page_down, f };
  // Modifier bits, as xterm numbers them in its sequences (less one).
  static constexpr unsigned kShift = 1, kAlt = 2, kControl = 4, kMeta = 8;

  struct Mouse {
    unsigned button = 0;  // the report's button code: 0 to 2 buttons, 64 and 65 the wheel
    bool pressed = false;
    int row = 0, column = 0;  // from 0
  };

  Kind kind = Kind::other;
  char32_t character = 0;
  Name name = Name::none;
  int number = 0;  // F1 to F20
  unsigned modifiers = 0;
  Mouse mouse{};

  bool is_function(Name n, int f_number = 0) const {
    return kind == Kind::function && name == n && number == f_number;
  }

  // Keys of each kind, as the decoder makes them.
  static Key of_character(char32_t c, unsigned modifiers = 0) { return {Kind::character, c, Name::none, 0, modifiers}; }
  static Key of_control(char32_t code, unsigned modifiers = 0) {
    return {Kind::control, code, Name::none, 0, modifiers};
  }
  static Key of_function(Name n, unsigned modifiers, int f_number = 0) {
    return {Kind::function, 0, n, f_number, modifiers};
  }
  static Key of_mouse(Mouse report) { return {Kind::mouse, 0, Name::none, 0, 0, report}; }
};

// Reads keys from a source. Bytes that arrive in the terminal's character
// set (UTF-8, or the locale's multibyte set) become characters. A byte that
// is not part of a valid character is dropped alone: the bytes after it
// are read again as what they are. The C1 controls that start sequences
// and strings (CSI, SS3, DCS, OSC, APC, PM, SOS) work in their 8-bit form
// as in their Esc form, as a character of the set (C2 9B in UTF-8, the
// byte 9B where the set is Latin-1); a string (a terminal's reply) is
// consumed up to its terminator and means no key.
class KeyDecoder {
 public:
  KeyDecoder(KeySource& source, bool utf8) : source_(source), utf8_(utf8) {}

  // The next whole key.
  Key next();

 private:
  int get();
  int get_soon();
  // The bytes put back are read again, the last one put back first.
  void unget(int byte) {
    if (pushed_back_count_ < 2) pushed_back_[pushed_back_count_++] = byte;
  }

  Key after_escape();
  Key after_c1_control(char32_t code);
  // The rest of a control string up to its terminator: ST (Esc \, or the
  // C1 ST), BEL for an operating system command, or CAN or SUB, which
  // cancel it; a pause cuts it short too.
  void skip_string(bool bel_ends_it);
  bool is_c1_string_terminator(int byte, int previous) const;
  Key control_sequence();
  Key shift_three();
  Key x10_mouse();
  Key character(int first);
  Key utf8_character(int first);
  Key locale_character(int first);

  KeySource& source_;
  bool utf8_;
  int pushed_back_[2] = {};
  int pushed_back_count_ = 0;
};

}  // namespace text
