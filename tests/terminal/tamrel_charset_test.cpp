// tamrel on a terminal that speaks a single-byte character set.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "support/by_name.hpp"
#include "terminal/tamrel_screen.hpp"

namespace tamrel_screen {
namespace {

// --- a terminal in another character set -------------------------------------------

struct Charset {
  const char* name;
  const char* locale;
  const char* iconv_name;
  const char* degree;  // how the prompts' º shows, in UTF-8
};

void PrintTo(const Charset& c, std::ostream* os) { *os << c.name; }

const Charset kCharsets[] = {
    {"Latin1", "en_US.ISO-8859-1", "ISO-8859-1", "\u00BA"},
    {"Koi8R", "ru_RU.KOI8-R", "KOI8-R", "\u00B0"},  // it has the degree sign, not º
};

// tamrel on a terminal that speaks a single-byte character set: what it
// writes is read back through that set into the emulated screen.
class ForeignTerminal {
 public:
  ForeignTerminal(const Charset& charset, const winsize& size)
      : pty_(pty_harness::distinctive_settings(), size),
        screen_(size.ws_row, size.ws_col),
        to_utf8_(::iconv_open("UTF-8", charset.iconv_name)) {}
  ~ForeignTerminal() { ::iconv_close(to_utf8_); }
  ForeignTerminal(const ForeignTerminal&) = delete;
  ForeignTerminal& operator=(const ForeignTerminal&) = delete;

  pty_harness::PtySession& pty() { return pty_; }
  const VtermScreen& screen() const { return screen_; }
  const std::string& decoded() const { return decoded_; }

  bool settle() {
    if (!pty_.wait_until([&] { return pty_.unread_input() == 0; })) return false;
    if (!pty_.wait_until_reading(STDIN_FILENO)) return false;
    pty_.collect_output();
    feed();
    return true;
  }
  void feed() {
    std::string_view bytes = std::string_view(pty_.output()).substr(fed_);
    fed_ = pty_.output().size();
    std::string converted;
    while (!bytes.empty()) {
      char out[64];
      char* in_at = const_cast<char*>(bytes.data());
      std::size_t in_left = bytes.size();
      char* out_at = out;
      std::size_t out_left = sizeof out;
      const std::size_t result = ::iconv(to_utf8_, &in_at, &in_left, &out_at, &out_left);
      converted.append(out, static_cast<std::size_t>(out_at - out));
      if (result == static_cast<std::size_t>(-1) && errno == EILSEQ) {
        converted += "\uFFFD";
        ++in_at;
        --in_left;
      }
      bytes.remove_prefix(bytes.size() - in_left);
    }
    decoded_ += converted;
    screen_.feed(converted);
  }

 private:
  pty_harness::PtySession pty_;
  VtermScreen screen_;
  iconv_t to_utf8_;
  std::size_t fed_ = 0;
  std::string decoded_;
};

bool has_plain_stop_icon(const VtermScreen& screen, const MessageBox& box) {
  for (int row = box.area.top_left.row; row <= box.area.bottom_right.row; ++row) {
    for (int column = box.area.top_left.column; column <= box.area.bottom_right.column; ++column) {
      const ScreenCell cell = screen.cell({row, column});
      if (cell.text == "X" && cell.look.background == kRed) return true;
    }
  }
  return false;
}

// C1 controls (U+0080 to U+009F): the trace of UTF-8 bytes sent to a
// terminal that reads them as Latin-1.
std::optional<std::size_t> find_c1_control(const std::string& utf8_text) {
  for (std::size_t i = 0; i + 1 < utf8_text.size(); ++i) {
    if (utf8_text[i] == '\xC2' && static_cast<unsigned char>(utf8_text[i + 1]) < 0xA0) return i;
  }
  return std::nullopt;
}

class InACharset : public ::testing::TestWithParam<Charset> {};

// Every symbol the program draws itself, where the charset lacks it, in a
// plain form: "..." in the title, an X for the stop icon, ncurses' line
// drawing for the frame, ° or o for º.
TEST_P(InACharset, ShowsOnlyWhatTheCharsetHas) {
  const Charset& charset = GetParam();
  const LongPathCopy copy(75);
  ForeignTerminal terminal(charset, kWholeWindow);
  const termios before = terminal.pty().settings();
  terminal.pty().start({copy.path(),
                        {},
                        {"TERM=xterm-256color", std::string("LANG=") + charset.locale,
                         "LOCPATH=" + test_locale_directory(), "ESCDELAY=10"},
                        std::nullopt});
  ASSERT_TRUE(terminal.settle());
  const std::string prompt = std::string("at 100") + charset.degree + "F (37.78" + charset.degree + "C):";
  EXPECT_TRUE(terminal.screen().shows(prompt)) << terminal.screen().dump();
  const std::string bar = terminal.screen().row_text(0);
  EXPECT_NE(bar.find("..."), std::string::npos) << terminal.screen().dump();
  EXPECT_EQ(bar.find("\u2026"), std::string::npos) << terminal.screen().dump();

  terminal.pty().type("3,5\r");
  ASSERT_TRUE(terminal.settle());
  const std::optional<MessageBox> box = find_message_box(terminal.screen());
  ASSERT_TRUE(box) << terminal.screen().dump();
  EXPECT_TRUE(has_plain_stop_icon(terminal.screen(), *box)) << terminal.screen().dump();
  EXPECT_TRUE(has_line_with(*box, "STOP")) << terminal.screen().dump();
  EXPECT_TRUE(has_line_with(*box, kDomainError)) << terminal.screen().dump();

  terminal.pty().type("\r");
  ASSERT_TRUE(terminal.settle());
  EXPECT_TRUE(terminal.screen().shows(" The mean molecular weight of the petroleum oil is -NAN g/mol"))
      << terminal.screen().dump();
  terminal.pty().type("\x11");
  EXPECT_TRUE(Ends(terminal.pty(), ProcessEnd::exited(0)));
  terminal.feed();
  EXPECT_TRUE(SameSettings(before, terminal.pty().settings()));
  const std::optional<std::size_t> c1 = find_c1_control(terminal.decoded());
  const std::size_t context_start = c1.value_or(0) - std::min<std::size_t>(c1.value_or(0), 20);
  EXPECT_FALSE(c1) << "a byte the charset has no character for, in \""
                   << pty_harness::printable(terminal.decoded().substr(context_start, 40)) << '"';
}

INSTANTIATE_TEST_SUITE_P(Charsets, InACharset, ::testing::ValuesIn(kCharsets), test_support::ByName());

}  // namespace
}  // namespace tamrel_screen
