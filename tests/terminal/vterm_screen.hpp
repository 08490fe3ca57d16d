// A terminal emulator without a window: libvterm takes the bytes a program
// writes and keeps the screen a terminal would show, for tests to read back
// cell by cell; keys and mouse clicks come out encoded as that terminal
// sends them, in whatever mouse mode the program has asked for.
#pragma once

#include <vterm.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pty_harness {

struct ScreenPosition {
  int row = 0;
  int column = 0;
  bool operator==(const ScreenPosition&) const = default;
};

// A rectangle of cells, its last row and column included.
struct ScreenArea {
  ScreenPosition top_left;
  ScreenPosition bottom_right;
  bool contains(ScreenPosition at) const {
    return at.row >= top_left.row && at.row <= bottom_right.row && at.column >= top_left.column &&
           at.column <= bottom_right.column;
  }
};

// How a cell looks, as far as the tests tell looks apart. A colour is a
// palette index, or kDefaultColor for the terminal's own colour.
struct CellLook {
  static constexpr int kDefaultColor = -1;
  bool bold = false;
  bool reverse = false;
  int foreground = kDefaultColor;
  int background = kDefaultColor;
  bool operator==(const CellLook&) const = default;
};

// The character set the emulated terminal speaks: how it decodes what the
// program writes and encodes the characters typed at it.
enum class ScreenCharset { utf8, latin1 };

struct ScreenCell {
  std::string text;  // UTF-8; a blank cell holds a space
  CellLook look;
  bool operator==(const ScreenCell&) const = default;
};

class VtermScreen {
 public:
  VtermScreen(int rows, int columns, ScreenCharset charset = ScreenCharset::utf8);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Bytes the program wrote, in any pieces: a sequence may be split anywhere.
  void feed(std::string_view bytes);
  // What the terminal has to send to the program since the last call: keys,
  // mouse reports, answers to the program's queries.
  std::string take_replies();

  void press_character(char32_t character, VTermModifier modifiers = VTERM_MOD_NONE);
  void press_key(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  // The left button pressed and released on a cell. Sends nothing while the
  // program has not asked for mouse reports; false then.
  bool click(ScreenPosition at);
  // Each half of a click on its own, for a pause between them.
  bool press_button(ScreenPosition at);
  bool release_button(ScreenPosition at);

  // The screen takes a new size as xterm's window does: a shrink that would
  // leave the cursor's row out scrolls the rows above it up, so that the
  // cursor stays on the last row; growing adds blank rows at the bottom.
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  ScreenCell cell(ScreenPosition at) const;
  // The characters of `width` cells from `from` on, in UTF-8.
  std::string text(ScreenPosition from, int width) const;
  std::string row_text(int row) const { return text({row, 0}, columns_); }
  // The row without its trailing blanks.
  std::string trimmed_row(int row) const;
  std::optional<ScreenPosition> find(std::string_view text) const;
  bool shows(std::string_view text) const { return find(text).has_value(); }

  ScreenPosition cursor() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool mouse_reported() const { return mouse_mode_ != VTERM_PROP_MOUSE_NONE; }
  bool alternate_screen() const { return alternate_screen_; }
  bool has_used_alternate_screen() const { return has_used_alternate_screen_; }
  // The terminal's title, and every title set in order.
  const std::string& title() const { return title_; }
  const std::vector<std::string>& titles() const { return titles_; }

  // The screen as text, with row numbers, the cursor and the title: for
  // failure messages.
  std::string dump() const;

 private:
  std::string one_mode_per_sequence(std::string_view bytes);
  std::string as_utf8(std::string_view bytes) const;
  std::string in_terminal_charset(std::string_view utf8_bytes) const;
  static int on_property(VTermProp property, VTermValue* value, void* self);
  void take_property(VTermProp property, const VTermValue& value);

  struct Free {
    void operator()(VTerm* vt) const { vterm_free(vt); }
  };
  int rows_;
  int columns_;
  ScreenCharset charset_;
  std::unique_ptr<VTerm, Free> vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursor_visible_ = true;
  int mouse_mode_ = VTERM_PROP_MOUSE_NONE;
  bool alternate_screen_ = false;
  bool has_used_alternate_screen_ = false;
  std::string title_;
  std::vector<std::string> titles_;
  std::string held_;  // the start of a sequence that the next bytes end
};

std::string utf8(char32_t character);

}  // namespace pty_harness
