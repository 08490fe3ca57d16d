#include "platform/text/key_decoder.hpp"

#include <climits>
#include <cwchar>

#include "platform/text/utf8.hpp"

namespace text {
namespace {

constexpr int kEsc = 0x1B;
constexpr int kDel = 0x7F;
constexpr int kBel = 0x07;
constexpr int kCan = 0x18;
constexpr int kSub = 0x1A;

// The C1 controls that start something longer than themselves, and the
// final byte of their Esc forms (ECMA-48's Fe: the C1 code less 0x40).
constexpr char32_t kDcs = 0x90, kSos = 0x98, kCsi = 0x9B, kSt = 0x9C, kOsc = 0x9D, kPm = 0x9E, kApc = 0x9F;
constexpr char32_t kSs3 = 0x8F;
constexpr int esc_form(char32_t c1) { return static_cast<int>(c1) - 0x40; }
bool is_c1(char32_t c) { return c >= 0x80 && c < 0xA0; }
bool starts_string(char32_t c1) { return c1 == kDcs || c1 == kSos || c1 == kOsc || c1 == kPm || c1 == kApc; }
constexpr int kLargestParameter = 9999;  // larger ones mean nothing to a key; kept from overflowing

// The parts of a control sequence (ECMA-48): parameter bytes, then
// intermediate bytes, then one final byte.
bool is_parameter(int b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(int b) { return b >= 0x20 && b <= 0x2F; }
bool is_final(int b) { return b >= 0x40 && b <= 0x7E; }
bool is_control(int b) { return b < 0x20 || b == kDel; }

Key other() { return Key{}; }

Key control(int code, unsigned modifiers = 0) { return Key::of_control(static_cast<char32_t>(code), modifiers); }
Key printable(char32_t c) { return Key::of_character(c); }
Key function(Key::Name name, unsigned modifiers, int number = 0) { return Key::of_function(name, modifiers, number); }

Key with_alt(Key k) {
  if (k.kind != Key::Kind::other) k.modifiers |= Key::kAlt;
  return k;
}

// xterm sends the modifiers as a parameter: 1 plus the sum of their bits.
unsigned modifiers_from(int parameter) { return parameter >= 2 ? static_cast<unsigned>(parameter - 1) & 0xFu : 0u; }

struct Parameters {
  static constexpr int kKept = 4;
  char marker = 0;  // a private marker ('<', '=', '>' or '?') before the numbers
  int values[kKept] = {};
  int count = 0;

  int at(int i, int otherwise) const { return i < count ? values[i] : otherwise; }
  void take(int b) {
    if (count == 0 && values[0] == 0 && marker == 0 && b >= '<' && b <= '?') {
      marker = static_cast<char>(b);
    } else if (b >= '0' && b <= '9') {
      if (count == 0) count = 1;
      if (count <= kKept) {
        int& v = values[count - 1];
        v = v > kLargestParameter ? v : v * 10 + (b - '0');
      }
    } else if (b == ';') {
      count = count == 0 ? 2 : count + 1;
    }  // ':' sub-parameters and anything else carry nothing a key needs
  }
};

// The keys that "CSI code ~" names (VT220 and its descendants).
Key numbered_key(int code, unsigned modifiers) {
  using N = Key::Name;
  switch (code) {
    case 1: case 7: return function(N::home, modifiers);
    case 2: return function(N::insert, modifiers);
    case 3: return function(N::remove, modifiers);
    case 4: case 8: return function(N::end, modifiers);
    case 5: return function(N::page_up, modifiers);
    case 6: return function(N::page_down, modifiers);
    default: break;
  }
  // F1 to F20 in groups with gaps, as the VT220 keyboard had them.
  constexpr struct { int first_code, last_code, first_number; } kGroups[] = {
      {11, 15, 1}, {17, 21, 6}, {23, 26, 11}, {28, 29, 15}, {31, 34, 17}};
  for (const auto& g : kGroups) {
    if (code >= g.first_code && code <= g.last_code) {
      return function(N::f, modifiers, g.first_number + code - g.first_code);
    }
  }
  return other();
}

// Keys whose final byte names them: cursor keys, Home, End, F1 to F4.
Key lettered_key(int final_byte, unsigned modifiers) {
  using N = Key::Name;
  switch (final_byte) {
    case 'A': return function(N::up, modifiers);
    case 'B': return function(N::down, modifiers);
    case 'C': return function(N::right, modifiers);
    case 'D': return function(N::left, modifiers);
    case 'H': return function(N::home, modifiers);
    case 'F': return function(N::end, modifiers);
    case 'P': case 'Q': case 'R': case 'S': return function(N::f, modifiers, final_byte - 'P' + 1);
    default: return other();
  }
}

Key sgr_mouse(const Parameters& p, int final_byte) {
  if (p.count < 3 || (final_byte != 'M' && final_byte != 'm')) return other();
  return Key::of_mouse({static_cast<unsigned>(p.values[0]), final_byte == 'M', p.values[2] - 1, p.values[1] - 1});
}

Key control_sequence_key(const Parameters& p, int final_byte) {
  if (p.marker == '<') return sgr_mouse(p, final_byte);
  if (p.marker != 0) return other();
  const unsigned modifiers = modifiers_from(p.at(1, 0));
  switch (final_byte) {
    case '~': return numbered_key(p.at(0, 0), modifiers);
    // rxvt puts the modifiers into the final byte instead.
    case '$': return numbered_key(p.at(0, 0), Key::kShift);
    case '^': return numbered_key(p.at(0, 0), Key::kControl);
    case '@': return numbered_key(p.at(0, 0), Key::kControl | Key::kShift);
    case 'a': case 'b': case 'c': case 'd': return lettered_key(final_byte - 'a' + 'A', Key::kShift);
    case 'Z': return control('\t', Key::kShift);
    default: return lettered_key(final_byte, modifiers);
  }
}

// "ESC O x": the keypad and the cursor keys in application mode.
Key shift_three_key(int final_byte, unsigned modifiers) {
  if (final_byte == 'M') return control('\r', modifiers);
  if (final_byte >= 'a' && final_byte <= 'd') return lettered_key(final_byte - 'a' + 'A', Key::kControl);  // rxvt
  if (final_byte >= 'p' && final_byte <= 'y') return printable(static_cast<char32_t>('0' + final_byte - 'p'));
  switch (final_byte) {
    case 'j': return printable('*');
    case 'k': return printable('+');
    case 'l': return printable(',');
    case 'm': return printable('-');
    case 'n': return printable('.');
    case 'o': return printable('/');
    case 'X': return printable('=');
    default: return lettered_key(final_byte, modifiers);
  }
}

}  // namespace

int KeyDecoder::get() {
  if (pushed_back_count_ == 0) return source_.get();
  return pushed_back_[--pushed_back_count_];
}

int KeyDecoder::get_soon() {
  if (pushed_back_count_ == 0) return source_.get_soon();
  return pushed_back_[--pushed_back_count_];
}

Key KeyDecoder::next() {
  const int b = get();
  if (b == kEnd) return Key{Key::Kind::end};
  if (b == KeySource::kInterrupted) return Key{Key::Kind::interrupted};
  if (b == kEsc) return after_escape();
  if (is_control(b)) return control(b);
  return character(b);
}

// Esc alone, Esc starting a sequence, or Alt (sent as Esc) with a key.
Key KeyDecoder::after_escape() {
  const int b = get_soon();
  if (b == kEnd) return control(kEsc);
  if (b == '[') return control_sequence();
  if (b == 'O') return shift_three();
  if (b < 0x80 && starts_string(static_cast<char32_t>(b + 0x40))) {
    skip_string(b == esc_form(kOsc));
    return other();
  }
  if (b == kEsc) {
    // Alt with a key that is a sequence itself, as rxvt sends Alt+F4; a
    // third Esc starts a key of its own.
    const int c = get_soon();
    if (c == '[') return with_alt(control_sequence());
    if (c == 'O') return with_alt(shift_three());
    if (c != kEnd) unget(c);
    return control(kEsc, Key::kAlt);
  }
  if (is_control(b)) return control(b, Key::kAlt);
  return with_alt(character(b));
}

Key KeyDecoder::after_c1_control(char32_t code) {
  if (code == kCsi) return control_sequence();
  if (code == kSs3) return shift_three();
  if (starts_string(code)) skip_string(code == kOsc);
  return other();
}

// In UTF-8 the C1 ST is C2 9C; in an 8-bit set it is the byte that the set
// has for it, if any.
bool KeyDecoder::is_c1_string_terminator(int byte, int previous) const {
  if (utf8_) return previous == 0xC2 && byte == static_cast<int>(kSt);
  return byte >= 0x80 && std::btowc(byte) == static_cast<wint_t>(kSt);
}

void KeyDecoder::skip_string(bool bel_ends_it) {
  for (int previous = kEnd;;) {
    const int b = get_soon();
    if (b == kEnd || b == kCan || b == kSub || (b == kBel && bel_ends_it)) return;
    if (is_c1_string_terminator(b, previous)) return;
    if (b == kEsc) {
      // Esc \ is ST; an Esc before anything else ends the string too, and
      // starts the next key.
      const int c = get_soon();
      if (c == '\\' || c == kEnd) return;
      unget(c);
      unget(kEsc);
      return;
    }
    previous = b;
  }
}

Key KeyDecoder::control_sequence() {
  int b = get_soon();
  if (b == '[') {  // the Linux console's F1 to F5: "ESC [ [ A" to "E"
    const int c = get_soon();
    if (c >= 'A' && c <= 'E') return function(Key::Name::f, 0, c - 'A' + 1);
    if (c != kEnd && !is_final(c)) unget(c);
    return other();
  }
  Parameters parameters;
  for (; is_parameter(b); b = get_soon()) parameters.take(b);
  // rxvt ends some sequences with '$', which ECMA-48 counts as an
  // intermediate byte: taken as the final byte, it ends the key here
  // instead of swallowing the next one.
  if (b != '$') {
    while (is_intermediate(b)) b = get_soon();
  }
  if (b == '$' || is_final(b)) {
    if (b == 'M' && parameters.count == 0 && parameters.marker == 0) return x10_mouse();
    return control_sequence_key(parameters, b);
  }
  if (b != kEnd) unget(b);  // cut short by a byte that starts something else
  return other();
}

Key KeyDecoder::shift_three() {
  Parameters parameters;
  int b = get_soon();
  for (; is_parameter(b); b = get_soon()) parameters.take(b);
  if (is_final(b)) return shift_three_key(b, modifiers_from(parameters.at(0, 0)));
  if (b != kEnd) unget(b);
  return other();
}

// "CSI M" and three bytes: the button and the cell, each plus 32.
Key KeyDecoder::x10_mouse() {
  int bytes[3];
  for (int& b : bytes) {
    b = get_soon();
    if (b < 32) return other();
  }
  const auto button = static_cast<unsigned>(bytes[0] - 32);
  return Key::of_mouse({button, (button & 3u) != 3u || (button & 64u) != 0, bytes[2] - 33, bytes[1] - 33});
}

Key KeyDecoder::character(int first) {
  if (first < 0x80) return printable(static_cast<char32_t>(first));
  return utf8_ ? utf8_character(first) : locale_character(first);
}

Key KeyDecoder::utf8_character(int first) {
  const auto lead = static_cast<unsigned char>(first);
  const std::size_t length = utf8::sequence_length(lead);
  if (length == 0) return other();
  char bytes[utf8::kMaxLength] = {static_cast<char>(lead)};
  for (std::size_t i = 1; i < length; ++i) {
    const int b = get_soon();
    if (b < 0) return other();
    if (!utf8::continues(lead, i, static_cast<unsigned char>(b))) {
      // The bytes taken so far are no character, and each of them alone
      // starts none: dropping them drops each alone. This one may start one.
      unget(b);
      return other();
    }
    bytes[i] = static_cast<char>(b);
  }
  const char32_t c = utf8::decode(std::string_view(bytes, length)).character;
  return is_c1(c) ? after_c1_control(c) : printable(c);
}

Key KeyDecoder::locale_character(int first) {
  std::mbstate_t state{};
  int b = first;
  for (int taken = 1;; ++taken) {
    const char byte = static_cast<char>(b);
    wchar_t wide = 0;
    const std::size_t n = std::mbrtowc(&wide, &byte, 1, &state);
    if (n == static_cast<std::size_t>(-1)) {
      if (taken > 1) unget(b);
      return other();
    }
    if (n != static_cast<std::size_t>(-2)) {
      const auto c = static_cast<char32_t>(wide);
      if (is_c1(c)) return after_c1_control(c);
      return c < 0xA0 ? other() : printable(c);
    }
    if (taken == MB_LEN_MAX) return other();
    b = get_soon();
    if (b < 0) return other();
  }
}

}  // namespace text
