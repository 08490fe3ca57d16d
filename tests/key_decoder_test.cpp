// Keys from a terminal's byte stream: every sequence consumed whole, by the
// grammar of escape sequences, whatever terminal sent it; invalid bytes
// dropped alone.
#include "platform/text/key_decoder.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using text::kEnd;
using text::Key;
using text::KeyDecoder;
using text::KeySource;

// Bytes in bursts, as a terminal sends them: the bytes of one burst come
// together, and between bursts there is a pause longer than the gap that
// get_soon() waits.
class Bursts final : public KeySource {
 public:
  explicit Bursts(std::vector<std::string> bursts) : bursts_(std::move(bursts)) {}

  int get() override {
    while (burst_ < bursts_.size() && position_ == bursts_[burst_].size()) {
      ++burst_;
      position_ = 0;
    }
    return burst_ < bursts_.size() ? take() : kEnd;
  }
  int get_soon() override { return burst_ < bursts_.size() && position_ < bursts_[burst_].size() ? take() : kEnd; }

 private:
  int take() { return static_cast<unsigned char>(bursts_[burst_][position_++]); }
  std::vector<std::string> bursts_;
  std::size_t burst_ = 0;
  std::size_t position_ = 0;
};

std::string modifier_names(unsigned m) {
  std::string s;
  if (m & Key::kShift) s += "+shift";
  if (m & Key::kAlt) s += "+alt";
  if (m & Key::kControl) s += "+ctrl";
  if (m & Key::kMeta) s += "+meta";
  return s;
}

std::string name_of(const Key& k) {
  switch (k.name) {
    case Key::Name::up: return "up";
    case Key::Name::down: return "down";
    case Key::Name::left: return "left";
    case Key::Name::right: return "right";
    case Key::Name::home: return "home";
    case Key::Name::end: return "end";
    case Key::Name::insert: return "insert";
    case Key::Name::remove: return "delete";
    case Key::Name::page_up: return "pgup";
    case Key::Name::page_down: return "pgdn";
    case Key::Name::f: return "F" + std::to_string(k.number);
    case Key::Name::none: break;
  }
  return "?";
}

// One key as the tables write it: "a", "U+00E9", "^M" (a control code),
// "F4+alt", "mouse 0 down 3,10", "other", "end".
std::string describe(const Key& k) {
  char text[64];
  switch (k.kind) {
    case Key::Kind::end: return "end";
    case Key::Kind::interrupted: return "interrupted";
    case Key::Kind::other: return "other";
    case Key::Kind::character:
      if (k.character < 0x80) {
        text[0] = static_cast<char>(k.character);
        text[1] = '\0';
      } else {
        std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(k.character));
      }
      return text + modifier_names(k.modifiers);
    case Key::Kind::control:
      std::snprintf(text, sizeof text, "^%c", static_cast<char>(k.character == 127 ? '?' : k.character + 64));
      return text + modifier_names(k.modifiers);
    case Key::Kind::function: return name_of(k) + modifier_names(k.modifiers);
    case Key::Kind::mouse:
      std::snprintf(text, sizeof text, "mouse %u %s %d,%d", k.mouse.button, k.mouse.pressed ? "down" : "up",
                    k.mouse.row, k.mouse.column);
      return text;
  }
  return "?";
}

std::vector<std::string> decode_all(KeySource& source, bool utf8) {
  KeyDecoder decoder(source, utf8);
  std::vector<std::string> keys;
  for (Key k = decoder.next(); k.kind != Key::Kind::end; k = decoder.next()) keys.push_back(describe(k));
  return keys;
}

std::string escaped(const std::vector<std::string>& bursts) {
  std::string s;
  for (const std::string& burst : bursts) {
    s += '"';
    for (const char c : burst) {
      const auto b = static_cast<unsigned char>(c);
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      s += b >= 0x20 && b < 0x7F ? std::string(1, c) : std::string(hex);
    }
    s += "\" ";
  }
  return s;
}

struct Case {
  std::vector<std::string> bursts;
  std::vector<std::string> keys;
};

const Case kUtf8Cases[] = {
    {{"100\r"}, {"1", "0", "0", "^M"}},
    {{"\x7f\x1a\b"}, {"^?", "^Z", "^H"}},
    // Cursor keys with modifiers, as xterm sends them whatever TERM says.
    {{"\x1b[1;5D", "\x1b[1;5C", "\x1b[1;2A"}, {"left+ctrl", "right+ctrl", "up+shift"}},
    {{"\x1b[A\x1bOB\x1b[H\x1b[1~\x1b[F\x1b[4~"}, {"up", "down", "home", "home", "end", "end"}},
    {{"\x1b[5~\x1b[6~\x1b[2~\x1b[3;5~"}, {"pgup", "pgdn", "insert", "delete+ctrl"}},
    // F4 with Alt, in every encoding of it.
    {{"\x1b[1;3S"}, {"F4+alt"}},
    {{"\x1b[1;4S"}, {"F4+shift+alt"}},
    {{"\x1b[14;3~"}, {"F4+alt"}},
    {{"\x1bOS", "\x1b\x1bOS", "\x1b\x1b[14~"}, {"F4", "F4+alt", "F4+alt"}},
    {{"\x1b[11~\x1b[15~\x1b[17~\x1b[24~\x1b[34~"}, {"F1", "F5", "F6", "F12", "F20"}},
    // The Linux console's F1 to F5; nothing of them is left over.
    {{"\x1b[[A", "\x1b[[E", "x"}, {"F1", "F5", "x"}},
    {{"\x1bO2P"}, {"F1+shift"}},
    // Alt with a character, UTF-8 included, and with a control key.
    {{"\x1b" "a", "\x1b\xc3\xa9", "\x1b\r"}, {"a+alt", "U+00E9+alt", "^M+alt"}},
    // Esc alone: nothing follows within the gap.
    {{"\x1b", "a"}, {"^[", "a"}},
    {{"\x1b\x1b"}, {"^[+alt"}},
    {{"\x1b\x1b" "a"}, {"^[+alt", "a"}},
    // Invalid UTF-8: the bad byte goes alone, what follows in the same burst stays.
    {{"1\xff" "23\r"}, {"1", "other", "2", "3", "^M"}},
    {{"\xe2\x82" "a"}, {"other", "a"}},
    {{"\xc0\xaf"}, {"other", "other"}},
    {{"\xed\xa0\x80"}, {"other", "other", "other"}},
    {{"\xf4\x90\x80\x80"}, {"other", "other", "other", "other"}},
    {{"\xc2\x9b" "5"}, {"other"}},  // 8-bit CSI, cut short by the pause
    {{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"}, {"U+00E9", "U+20AC", "U+1F600"}},
    {{"\xc3", "\xa9"}, {"other", "other"}},
    // Sequences cut short by a pause, or by a byte that starts something else.
    {{"\x1b[1;", "5D"}, {"other", "5", "D"}},
    {{"\x1b[1\r"}, {"other", "^M"}},
    {{"\x1b[\x1b[A"}, {"other", "up"}},
    // Sequences that name no key are consumed whole all the same.
    {{"\x1b[200~", "\x1b[?1;2c", "\x1b[2 q", "\x1b[I", "z"}, {"other", "other", "other", "other", "z"}},
    {{"\x1b[" + std::string(300, '9') + ";5D"}, {"left+ctrl"}},
    // rxvt's modifier finals do not swallow the next key.
    {{"\x1b[2$a", "\x1b[5^", "\x1b[c"}, {"insert+shift", "a", "pgup+ctrl", "right+shift"}},
    // The keypad in application mode types what its keys show.
    {{"\x1bOp\x1bOy\x1bOn\x1bOM"}, {"0", "9", ".", "^M"}},
    // Mouse reports, in the X10 and the SGR encoding.
    {{std::string("\x1b[M") + char(32) + char(33 + 10) + char(33 + 3)}, {"mouse 0 down 3,10"}},
    {{std::string("\x1b[M") + char(35) + char(34) + char(34)}, {"mouse 3 up 1,1"}},
    {{"\x1b[<0;11;4M\x1b[<0;11;4m\x1b[<65;1;1M"}, {"mouse 0 down 3,10", "mouse 0 up 3,10", "mouse 65 down 0,0"}},
    {{"\x1b[M!"}, {"other"}},
    // 8-bit CSI and SS3 in their UTF-8 form, as a terminal set to send 8-bit controls has them.
    {{"\xc2\x9b" "A", "\xc2\x9b" "1;5C", "\xc2\x8f" "P", "\xc2\x9b<0;80;1M", "x"},
     {"up", "right+ctrl", "F1", "mouse 0 down 0,79", "x"}},
    // Terminal replies, strings to their terminator: each is one "other", nothing left over.
    {{"\x1bP1$r0m\x1b\\" "a", "\x1b]11;rgb:0000/0000/0000\x07" "b", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\" "c"},
     {"other", "a", "other", "b", "other", "c"}},
    {{"\x1b_Gi=1;OK\x1b\\", "\x1b^pm\x1b\\", "\x1bXsos\x1b\\", "d"}, {"other", "other", "other", "d"}},
    {{"\xc2\x90" "1$r0m" "\xc2\x9c" "e", "\xc2\x9d" "2;\xc3\x9c\xc2\x9c" "f"}, {"other", "e", "other", "f"}},
    // BEL ends only an OSC; CAN cancels any string; an Esc that is not ST starts the next key.
    {{"\xc2\x9f" "x\x07y\xc2\x9c" "g", "\x1bPq\x18" "h", "\x1bPq\x1b[A"}, {"other", "g", "other", "h", "other", "up"}},
    // A string cut short by a pause: what comes after the pause is typed.
    {{"\x1b]2;ti", "tle"}, {"other", "t", "l", "e"}},
};

TEST(KeyDecoder, ReadsEachKeyWhole) {
  for (const Case& c : kUtf8Cases) {
    Bursts source(c.bursts);
    EXPECT_EQ(decode_all(source, true), c.keys) << "input: " << escaped(c.bursts);
  }
}

// The same decoder in a locale whose multibyte set it leaves to the C
// library (here a UTF-8 one, always present on POSIX systems). A Windows
// console hands its keys over as UTF-16, with no locale to decode.
#if !defined(_WIN32)
TEST(KeyDecoder, DecodesTheLocalesCharacterSet) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const Case cases[] = {
      {{"\xc3\xa9" "a"}, {"U+00E9", "a"}},
      {{"\xff" "1"}, {"other", "1"}},
      {{"\xe2\x82" "a"}, {"other", "a"}},
      {{"\x1b\xc3\xa9"}, {"U+00E9+alt"}},
  };
  for (const Case& c : cases) {
    Bursts source(c.bursts);
    EXPECT_EQ(decode_all(source, false), c.keys) << "input: " << escaped(c.bursts);
  }
  std::setlocale(LC_CTYPE, "C");
}
#endif

class Interrupting final : public KeySource {
 public:
  int get() override { return calls_++ == 0 ? kInterrupted : 'a'; }
  int get_soon() override { return kEnd; }

 private:
  int calls_ = 0;
};

TEST(KeyDecoder, ReportsASignalBeforeAnyByte) {
  Interrupting source;
  KeyDecoder decoder(source, true);
  EXPECT_EQ(describe(decoder.next()), "interrupted");
  EXPECT_EQ(describe(decoder.next()), "a");
}

}  // namespace
