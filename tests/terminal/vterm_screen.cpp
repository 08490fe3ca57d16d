#include "terminal/vterm_screen.hpp"

#include <sstream>
#include <utility>
#include <stdexcept>

namespace pty_harness {
namespace {

// The right half of a double-width character.
constexpr uint32_t kContinuation = 0xFFFFFFFF;

int palette_index(const VTermColor& color) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return CellLook::kDefaultColor;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  // Not in the palette: kept apart from every index and from the default.
  return 0x1000000 | color.rgb.red << 16 | color.rgb.green << 8 | color.rgb.blue;
}

}  // namespace

std::string utf8(char32_t c) {
  std::string bytes;
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | c >> 6);
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes += static_cast<char>(0xE0 | c >> 12);
    bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | c >> 18);
    bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
  return bytes;
}

VtermScreen::VtermScreen(int rows, int columns, ScreenCharset charset)
    : rows_(rows), columns_(columns), charset_(charset), vt_(vterm_new(rows, columns)) {
  if (!vt_) throw std::runtime_error("vterm_new");
  vterm_set_utf8(vt_.get(), 1);
  screen_ = vterm_obtain_screen(vt_.get());
  vterm_screen_enable_altscreen(screen_, 1);
  callbacks_.settermprop = &VtermScreen::on_property;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() = default;

void VtermScreen::feed(std::string_view bytes) {
  const std::string input = one_mode_per_sequence(as_utf8(bytes));
  if (!input.empty()) vterm_input_write(vt_.get(), input.data(), input.size());
}

// libvterm 0.1 has no Latin-1: in its 8-bit mode a byte with the high bit
// set goes through the 94-character set in use, so that 0xBA (º) shows as
// ':'. A Latin-1 terminal is emulated here instead: its printable upper half
// is the first 256 code points, and each C1 control byte acts as the Esc
// sequence that stands for it (0x9B is Esc [).
std::string VtermScreen::as_utf8(std::string_view bytes) const {
  if (charset_ == ScreenCharset::utf8) return std::string(bytes);
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else if (byte < 0xA0) {
      text += '\x1b';
      text += static_cast<char>(byte - 0x40);
    } else {
      text += utf8(byte);
    }
  }
  return text;
}

// What libvterm sends is UTF-8; a Latin-1 terminal sends the characters it
// has as single bytes. Other bytes (a mouse report's coordinates) go as they are.
std::string VtermScreen::in_terminal_charset(std::string_view utf8_bytes) const {
  if (charset_ == ScreenCharset::utf8) return std::string(utf8_bytes);
  std::string bytes;
  for (std::size_t i = 0; i < utf8_bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8_bytes[i]);
    const bool upper_half = (lead == 0xC2 || lead == 0xC3) && i + 1 < utf8_bytes.size() &&
                            (static_cast<unsigned char>(utf8_bytes[i + 1]) & 0xC0) == 0x80;
    if (upper_half) {
      bytes += static_cast<char>((lead & 0x03) << 6 | (static_cast<unsigned char>(utf8_bytes[++i]) & 0x3F));
    } else {
      bytes += utf8_bytes[i];
    }
  }
  return bytes;
}

// libvterm 0.1 acts on the first mode only of a DEC private mode set or
// reset, where terminals act on each: "ESC [ ? 1006 ; 1000 h", as ncurses
// asks for mouse reports, would switch on the report format alone. Such a
// sequence goes on as one sequence per mode.
std::string VtermScreen::one_mode_per_sequence(std::string_view bytes) {
  constexpr std::string_view kIntroducer = "\x1b[?";
  const std::string input = std::exchange(held_, std::string()) + std::string(bytes);
  std::string output;
  std::size_t i = 0;
  while (i < input.size()) {
    const std::size_t escape = input.find('\x1b', i);
    output.append(input, i, escape == std::string::npos ? std::string::npos : escape - i);
    if (escape == std::string::npos) break;
    const std::string_view rest = std::string_view(input).substr(escape);
    const std::size_t end = rest.find_first_not_of("0123456789;", kIntroducer.size());
    if (rest.size() < kIntroducer.size() ? kIntroducer.starts_with(rest)
                                         : rest.starts_with(kIntroducer) && end == std::string_view::npos) {
      held_ = rest;  // cannot tell yet
      break;
    }
    if (!rest.starts_with(kIntroducer)) {
      output += '\x1b';
      i = escape + 1;
      continue;
    }
    const char final_byte = rest[end];
    std::string_view modes = rest.substr(kIntroducer.size(), end - kIntroducer.size());
    if (final_byte != 'h' && final_byte != 'l') {
      output.append(rest.substr(0, end + 1));
    } else {
      for (;;) {
        const std::size_t separator = modes.find(';');
        output.append(kIntroducer).append(modes.substr(0, separator)) += final_byte;
        if (separator == std::string_view::npos) break;
        modes.remove_prefix(separator + 1);
      }
    }
    i = escape + end + 1;
  }
  return output;
}

std::string VtermScreen::take_replies() {
  std::string replies;
  char buffer[256];
  while (const std::size_t n = vterm_output_read(vt_.get(), buffer, sizeof buffer)) replies.append(buffer, n);
  return in_terminal_charset(replies);
}

void VtermScreen::press_character(char32_t character, VTermModifier modifiers) {
  vterm_keyboard_unichar(vt_.get(), character, modifiers);
}

void VtermScreen::press_key(VTermKey key, VTermModifier modifiers) { vterm_keyboard_key(vt_.get(), key, modifiers); }

bool VtermScreen::click(ScreenPosition at) { return press_button(at) && release_button(at); }

bool VtermScreen::press_button(ScreenPosition at) {
  if (!mouse_reported()) return false;
  vterm_mouse_move(vt_.get(), at.row, at.column, VTERM_MOD_NONE);
  vterm_mouse_button(vt_.get(), 1, true, VTERM_MOD_NONE);
  return true;
}

bool VtermScreen::release_button(ScreenPosition at) {
  if (!mouse_reported()) return false;
  vterm_mouse_move(vt_.get(), at.row, at.column, VTERM_MOD_NONE);
  vterm_mouse_button(vt_.get(), 1, false, VTERM_MOD_NONE);
  return true;
}

// libvterm cuts the rows off at the bottom and moves the cursor up onto the
// last one left; the scroll is done here first, by line feeds on the last row.
void VtermScreen::resize(int rows, int columns) {
  const ScreenPosition at = cursor();
  if (at.row >= rows) {
    const int scrolled = at.row - rows + 1;
    std::string scroll = "\x1b[r\x1b[" + std::to_string(rows_) + ";1H" + std::string(static_cast<std::size_t>(scrolled), '\n');
    scroll += "\x1b[" + std::to_string(at.row - scrolled + 1) + ";" + std::to_string(at.column + 1) + "H";
    vterm_input_write(vt_.get(), scroll.data(), scroll.size());
  }
  vterm_set_size(vt_.get(), rows, columns);
  rows_ = rows;
  columns_ = columns;
}

ScreenCell VtermScreen::cell(ScreenPosition at) const {
  VTermScreenCell raw{};
  ScreenCell cell;
  if (!vterm_screen_get_cell(screen_, {at.row, at.column}, &raw)) return cell;
  if (raw.chars[0] == 0) {
    cell.text = " ";
  } else if (raw.chars[0] != kContinuation) {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) cell.text += utf8(raw.chars[i]);
  }
  cell.look.bold = raw.attrs.bold != 0;
  cell.look.reverse = raw.attrs.reverse != 0;
  cell.look.foreground = palette_index(raw.fg);
  cell.look.background = palette_index(raw.bg);
  return cell;
}

std::string VtermScreen::text(ScreenPosition from, int width) const {
  std::string text;
  for (int column = from.column; column < from.column + width && column < columns_; ++column) {
    text += cell({from.row, column}).text;
  }
  return text;
}

std::string VtermScreen::trimmed_row(int row) const {
  std::string text = row_text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Searches row by row; a text that wraps onto the next row is not found.
std::optional<ScreenPosition> VtermScreen::find(std::string_view wanted) const {
  for (int row = 0; row < rows_; ++row) {
    const std::string line = row_text(row);
    const std::size_t at = line.find(wanted);
    if (at == std::string::npos) continue;
    int column = 0;  // cells before the match: count the characters, not the bytes
    for (std::size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
    return ScreenPosition{row, column};
  }
  return std::nullopt;
}

ScreenPosition VtermScreen::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &position);
  return {position.row, position.col};
}

std::string VtermScreen::dump() const {
  std::ostringstream out;
  const ScreenPosition at = cursor();
  out << "\n  title \"" << title_ << "\"; cursor at row " << at.row << ", column " << at.column
      << (cursor_visible_ ? "" : " (hidden)") << (alternate_screen_ ? "; alternate screen" : "; normal screen")
      << '\n';
  for (int row = 0; row < rows_; ++row) {
    out << (row < 10 ? "   " : "  ") << row << " |" << row_text(row) << "|\n";
  }
  return out.str();
}

int VtermScreen::on_property(VTermProp property, VTermValue* value, void* self) {
  static_cast<VtermScreen*>(self)->take_property(property, *value);
  return 1;
}

void VtermScreen::take_property(VTermProp property, const VTermValue& value) {
  switch (property) {
    case VTERM_PROP_TITLE:
      title_ = value.string != nullptr ? value.string : "";
      titles_.push_back(title_);
      break;
    case VTERM_PROP_CURSORVISIBLE: cursor_visible_ = value.boolean; break;
    case VTERM_PROP_MOUSE: mouse_mode_ = value.number; break;
    case VTERM_PROP_ALTSCREEN:
      alternate_screen_ = value.boolean;
      has_used_alternate_screen_ = has_used_alternate_screen_ || alternate_screen_;
      break;
    default: break;
  }
}

}  // namespace pty_harness
