// tamrel in a terminal, read back from an emulated screen: its window and
// title bar, the dialogue, the message boxes, the ways the window closes,
// and the terminal given back as it was found however the program ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "terminal/pty_assertions.hpp"
#include "terminal/screen_assertions.hpp"
#include "terminal/screen_session.hpp"
#include "terminal/vterm_screen.hpp"

namespace {

using pty_harness::Ends;
using pty_harness::Job;
using pty_harness::ProcessEnd;
using pty_harness::SameSettings;
using pty_harness::ScreenArea;
using pty_harness::ScreenCell;
using pty_harness::ScreenPosition;
using pty_harness::ScreenSession;
using pty_harness::ScreenShows;
using pty_harness::Settles;
using pty_harness::VtermScreen;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// The title bar and the 25 rows of the window under it.
constexpr winsize kWholeWindow{26, 80, 0, 0};
constexpr int kFirstWindowRow = 1;  // on screen, under the title bar

constexpr std::string_view kCloseHint = "Ctrl+Q close [X]";

const std::vector<std::string> kBanner = {
    "****************************************************************",
    "*                                                              *",
    "*   PROGRAM FOR THE ESTIMATION OF THE MEAN MOLECULAR WEIGHT    *",
    "*   OF PETROLEUM OILS FROM KINEMATIC VISCOSITY MEASUREMENTS    *",
    "*                                                              *",
    "****************************************************************",
};
// º is U+00BA on screen.
const std::string kPrompt100 =
    "insert the kinematic viscosity (cSt) of the petroleum oil at 100\xC2\xBA"
    "F (37.78\xC2\xBA"
    "C):";
const std::string kPrompt210 =
    "insert the kinematic viscosity (cSt) of the petroleum oil at 210\xC2\xBA"
    "F (98.89\xC2\xBA"
    "C):";
const std::string kSampleWeightLine = " The mean molecular weight of the petroleum oil is 477.951080 g/mol";

// H100, VSF, S and the molecular weight, as displayed.
using Results = std::array<std::string_view, 4>;
constexpr Results kSampleResults = {"416.386597", "252.944092", "0.625440", "477.951080"};
constexpr Results kNoResults = {"-NAN", "-NAN", "-NAN", "-NAN"};
constexpr std::string_view kDomainError = "log10: DOMAIN error";

// "3,5" at the first prompt: 3, then the second read fails at the comma.
const std::vector<std::string> kCommaRows = {kPrompt100, "3,5", kPrompt210, "", ""};
constexpr Results kCommaResults = {"-67.579422", "-NAN", "-NAN", "-NAN"};

// What the window shows from its top row down, the banner and the two
// empty lines under it first; `rows` starts with the first prompt.
std::vector<std::string> window_lines(const std::vector<std::string>& rows) {
  std::vector<std::string> lines = kBanner;
  lines.insert(lines.end(), {"", ""});
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

std::vector<std::string> window_lines(const std::vector<std::string>& rows, const Results& results) {
  std::vector<std::string> lines = window_lines(rows);
  lines.insert(lines.end(), {" H100 = " + std::string(results[0]), " VSF = " + std::string(results[1]),
                             " S = " + std::string(results[2]), "",
                             " The mean molecular weight of the petroleum oil is " + std::string(results[3]) +
                                 " g/mol"});
  return lines;
}

// --- reading the screen ------------------------------------------------------

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || result.empty()) result.emplace_back();
    result.back() += text[i];
  }
  return result;
}

std::string joined(const std::vector<std::string>& cells) {
  std::string text;
  for (const std::string& c : cells) text += c;
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The window's rows as the screen shows them against the expected lines
// (trailing blanks aside), leaving out what is `hidden` (covered by a box).
AssertionResult WindowShows(const VtermScreen& screen, const std::vector<std::string>& lines,
                            std::optional<ScreenArea> hidden = std::nullopt) {
  std::ostringstream differences;
  for (int row = kFirstWindowRow; row < screen.rows(); ++row) {
    const std::size_t index = static_cast<std::size_t>(row - kFirstWindowRow);
    std::vector<std::string> expected = characters(index < lines.size() ? lines[index] : "");
    std::vector<std::string> shown;
    for (int column = 0; column < screen.columns(); ++column) shown.push_back(screen.cell({row, column}).text);
    expected.resize(shown.size(), " ");
    for (int column = 0; column < screen.columns(); ++column) {
      if (hidden && hidden->contains({row, column}))
        expected[static_cast<std::size_t>(column)] = shown[static_cast<std::size_t>(column)];
    }
    if (expected != shown) {
      differences << "  row " << row << ": expected \"" << joined(expected) << "\"\n"
                  << "  " << std::string(std::to_string(row).size(), ' ') << "        got \"" << joined(shown)
                  << "\"\n";
    }
  }
  if (differences.str().empty()) return AssertionSuccess();
  return AssertionFailure() << "the window differs" << (hidden ? " outside the message box" : "") << ":\n"
                            << differences.str() << screen.dump();
}

// The title from the second column on, shortened in the middle with "…"
// when it does not fit, and the close hint at the right end of the bar.
AssertionResult TitleBarShows(const VtermScreen& screen, const std::string& title) {
  const std::string bar = screen.row_text(0);
  const auto failure = [&] {
    return AssertionFailure() << "expected the title bar to show \"" << title << "\" and \"" << kCloseHint
                              << "\" at its right end" << screen.dump();
  };
  if (!bar.starts_with(' ') || !bar.ends_with(kCloseHint)) return failure();
  std::string shown = bar.substr(1, bar.size() - 1 - kCloseHint.size());
  shown.erase(shown.find_last_not_of(' ') + 1);
  if (shown == title) return AssertionSuccess();
  const std::size_t ellipsis = shown.find("\u2026");
  if (ellipsis == std::string::npos) return failure();
  const std::string head = shown.substr(0, ellipsis);
  const std::string tail = shown.substr(ellipsis + std::string_view("\u2026").size());
  const bool shortened = !head.empty() && !tail.empty() && head.size() + tail.size() < title.size() &&
                         title.starts_with(head) && title.ends_with(tail);
  return shortened ? AssertionSuccess() : failure();
}

// Both the terminal's title and the title bar.
AssertionResult TitleIs(const VtermScreen& screen, const std::string& title) {
  if (screen.title() != title) {
    return AssertionFailure() << "expected the terminal's title \"" << title << "\", got \"" << screen.title()
                              << '"';
  }
  return TitleBarShows(screen, title);
}

struct MessageBox {
  ScreenArea area;  // its border included
  std::string caption;
  std::vector<std::string> lines;  // inside the border, trailing blanks dropped
};

std::string box_text(const VtermScreen& screen, ScreenPosition from, int width) {
  std::string text = screen.text(from, width);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A rectangle drawn with line characters, the caption in its top border.
std::optional<MessageBox> find_message_box(const VtermScreen& screen) {
  const std::optional<ScreenPosition> corner = screen.find("\u250C");
  if (!corner) return std::nullopt;
  const auto at = [&](int row, int column) { return screen.cell({row, column}).text; };
  const int top = corner->row;
  const int left = corner->column;
  int right = left + 1;
  while (right < screen.columns() && at(top, right) != "\u2510") ++right;
  int bottom = top + 1;
  while (bottom < screen.rows() && at(bottom, left) == "\u2502") ++bottom;
  if (right == screen.columns() || bottom == screen.rows()) return std::nullopt;
  if (at(bottom, left) != "\u2514" || at(bottom, right) != "\u2518") return std::nullopt;
  for (int row = top + 1; row < bottom; ++row) {
    if (at(row, right) != "\u2502") return std::nullopt;
  }
  for (int column = left + 1; column < right; ++column) {
    if (at(bottom, column) != "\u2500") return std::nullopt;
  }
  MessageBox box{{{top, left}, {bottom, right}}, {}, {}};
  std::string border = screen.text({top, left + 1}, right - left - 1);
  const std::string_view line = "\u2500";
  while (border.starts_with(line)) border.erase(0, line.size());
  while (border.ends_with(line)) border.erase(border.size() - line.size());
  box.caption = border.substr(std::min(border.find_first_not_of(' '), border.size()));
  box.caption.erase(box.caption.find_last_not_of(' ') + 1);
  for (int row = top + 1; row < bottom; ++row) box.lines.push_back(box_text(screen, {row, left + 1}, right - left - 1));
  return box;
}

constexpr int kRed = 1;  // palette index
constexpr std::string_view kStopGlyph = "\u2716";
constexpr std::string_view kOkButton = "[  OK  ]";

bool has_stop_icon(const VtermScreen& screen, const MessageBox& box) {
  for (int row = box.area.top_left.row; row <= box.area.bottom_right.row; ++row) {
    for (int column = box.area.top_left.column; column <= box.area.bottom_right.column; ++column) {
      const ScreenCell cell = screen.cell({row, column});
      if (cell.text == kStopGlyph && cell.look.background == kRed) return true;
    }
  }
  return false;
}

bool has_line_with(const MessageBox& box, std::string_view text) {
  return std::any_of(box.lines.begin(), box.lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A box with its caption, the text, the stop icon and the OK button.
AssertionResult ShowsMessageBox(const VtermScreen& screen, std::string_view caption, std::string_view text,
                                MessageBox* found = nullptr) {
  const std::optional<MessageBox> box = find_message_box(screen);
  if (!box) return AssertionFailure() << "no message box on the screen" << screen.dump();
  if (box->caption != caption || !has_line_with(*box, text) || !has_line_with(*box, kOkButton) ||
      !has_stop_icon(screen, *box)) {
    return AssertionFailure() << "expected a message box \"" << caption << "\" saying \"" << text
                              << "\" with the stop icon (" << kStopGlyph << " on red) and " << kOkButton
                              << screen.dump();
  }
  if (found != nullptr) *found = *box;
  return AssertionSuccess();
}

AssertionResult ShowsNoMessageBox(const VtermScreen& screen) {
  if (!find_message_box(screen) && !screen.shows(kOkButton)) return AssertionSuccess();
  return AssertionFailure() << "a message box is still on the screen" << screen.dump();
}

ScreenPosition middle_of(const VtermScreen& screen, std::string_view text) {
  const ScreenPosition at = screen.find(text).value_or(ScreenPosition{-1, -1});
  return {at.row, at.column + static_cast<int>(characters(text).size()) / 2};
}

std::vector<std::string> all_rows(const VtermScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen.rows(); ++row) rows.push_back(screen.row_text(row));
  return rows;
}

// --- the program at a terminal ----------------------------------------------

// The title the program gives its window: its own file, links resolved.
std::string program_title(const std::string& path) { return std::filesystem::canonical(path).string(); }
std::string inactive(const std::string& title) { return "(Inactive " + title + ")"; }

enum class WindowState { reading, inactive, message_box };

const std::vector<std::string> kXtermEnvironment = {"TERM=xterm-256color", "LANG=C.UTF-8", "ESCDELAY=10"};

class TamrelAtTerminal : public ::testing::Test {
 public:
  void start(const std::string& program = TAMREL_PATH, const winsize& size = kWholeWindow) {
    start_in(kXtermEnvironment, size, program);
  }
  void start_in(const std::vector<std::string>& environment, const winsize& size = kWholeWindow,
                const std::string& program = TAMREL_PATH, Job job = Job::session_leader) {
    terminal_.emplace(pty_harness::distinctive_settings(), size);
    settings_before_ = terminal_->pty().settings();
    terminal_->start({program, {}, environment, std::nullopt, job});
  }
  // As a shell with job control starts it.
  void start_as_job(Job job, const winsize& size = kWholeWindow) { start_in(kXtermEnvironment, size, TAMREL_PATH, job); }
  const termios& settings_before() const { return settings_before_; }

  ScreenSession& terminal() { return *terminal_; }
  const VtermScreen& screen() const { return terminal_->screen(); }

  AssertionResult at_first_prompt() {
    if (AssertionResult shown = ScreenShows(*terminal_, kPrompt100); !shown) return shown;
    return Settles(*terminal_);
  }

  // Typed once the program waits; then it has acted on every key.
  AssertionResult enter(std::string_view keys) {
    terminal_->type(keys);
    return Settles(*terminal_);
  }

  AssertionResult at_second_prompt() {
    if (AssertionResult waiting = at_first_prompt(); !waiting) return waiting;
    return enter("100\r");
  }

  // The inactive window after the results.
  AssertionResult at_sample_results() {
    if (AssertionResult waiting = at_second_prompt(); !waiting) return waiting;
    if (AssertionResult entered = enter("10\r"); !entered) return entered;
    if (screen().shows(kSampleWeightLine)) return AssertionSuccess();
    return AssertionFailure() << "no results" << screen().dump();
  }

  // A single box: the second read fails at the comma.
  AssertionResult at_message_box() {
    if (AssertionResult waiting = at_first_prompt(); !waiting) return waiting;
    if (AssertionResult entered = enter("3,5\r"); !entered) return entered;
    return ShowsMessageBox(screen(), "tamrel", kDomainError);
  }

  void press_close_key() { terminal_->press_character('q', VTERM_MOD_CTRL); }

  AssertionResult reach(WindowState state) {
    switch (state) {
      case WindowState::reading: return at_second_prompt();
      case WindowState::inactive: return at_sample_results();
      case WindowState::message_box: return at_message_box();
    }
    return AssertionFailure();
  }

  // The program ends as expected and leaves the terminal as it found it.
  AssertionResult ends_restoring(const ProcessEnd& end) {
    if (AssertionResult ended = Ends(*terminal_, end); !ended) return ended;
    if (AssertionResult same = SameSettings(settings_before_, terminal_->pty().settings()); !same) return same;
    if (!screen().has_used_alternate_screen() || screen().alternate_screen()) {
      return AssertionFailure() << "expected the window on the alternate screen, left at the end" << screen().dump();
    }
    if (screen().mouse_reported() || !screen().cursor_visible()) {
      return AssertionFailure() << "mouse reporting left on, or the cursor hidden" << screen().dump();
    }
    return AssertionSuccess();
  }

 private:
  std::optional<ScreenSession> terminal_;
  termios settings_before_{};
};

TEST_F(TamrelAtTerminal, DrawsItsWindowUnderATitleBar) {
  start();
  ASSERT_TRUE(at_first_prompt());
  EXPECT_TRUE(screen().alternate_screen());
  EXPECT_TRUE(TitleIs(screen(), program_title(TAMREL_PATH)));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100})));
  EXPECT_EQ(screen().cursor(), (ScreenPosition{kFirstWindowRow + 9, 0})) << "under the prompt" << screen().dump();
  EXPECT_TRUE(screen().cursor_visible());
}

// --- the dialogue --------------------------------------------------------------

struct Dialogue {
  const char* name;
  std::vector<std::string_view> entries;  // each typed once the program waits
  std::vector<std::string> rows;          // the window from the first prompt to the results
  std::vector<std::string_view> boxes;    // the messages, in order
  Results results;
};

void PrintTo(const Dialogue& d, std::ostream* os) { *os << d.name; }

class DialogueAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<Dialogue> {};

// Every box comes up over the window as it was before the results, and is
// confirmed with Enter; the results follow, and the window stays inactive.
TEST_P(DialogueAtTerminal, ShowsTheResultsThenWaitsToBeClosed) {
  const Dialogue& d = GetParam();
  start();
  ASSERT_TRUE(at_first_prompt());
  for (const std::string_view entry : d.entries) ASSERT_TRUE(enter(entry));
  for (const std::string_view message : d.boxes) {
    MessageBox box;
    ASSERT_TRUE(ShowsMessageBox(screen(), "tamrel", message, &box));
    EXPECT_TRUE(WindowShows(screen(), window_lines(d.rows), box.area));
    ASSERT_TRUE(enter("\r"));
  }
  EXPECT_TRUE(ShowsNoMessageBox(screen()));
  EXPECT_TRUE(WindowShows(screen(), window_lines(d.rows, d.results)));
  EXPECT_TRUE(TitleIs(screen(), inactive(program_title(TAMREL_PATH))));
  EXPECT_FALSE(screen().cursor_visible()) << "the inactive window keeps its caret";
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DialogueAtTerminal,
    ::testing::Values(
        Dialogue{"OneAtEachPrompt", {"100\r", "10\r"}, {kPrompt100, "100", kPrompt210, "10", "", ""}, {},
                 kSampleResults},
        Dialogue{"BothOnOneLine", {"100 10\r"}, {kPrompt100, "100 10", kPrompt210, "", ""}, {}, kSampleResults},
        Dialogue{"EmptyLinesSkipped",
                 {"\r", "100\r", "\r", "10\r"},
                 {kPrompt100, "", "100", kPrompt210, "", "10", "", ""},
                 {},
                 kSampleResults},
        Dialogue{"BackspaceAsDel", {"1000\x7f\r", "10\r"}, {kPrompt100, "100", kPrompt210, "10", "", ""}, {},
                 kSampleResults},
        Dialogue{"BackspaceAsCtrlH", {"1000\b\r", "10\r"}, {kPrompt100, "100", kPrompt210, "10", "", ""}, {},
                 kSampleResults},
        // The second number ends at the comma, where the read fails.
        Dialogue{"CommaInTheFirstEntry", {"3,5\r"}, kCommaRows, {kDomainError}, kCommaResults},
        Dialogue{"Letters", {"abc\r"}, {kPrompt100, "abc", kPrompt210, "", ""}, {kDomainError, kDomainError},
                 kNoResults},
        Dialogue{"CtrlZFirst", {"\x1a"}, {kPrompt100, kPrompt210, "", ""}, {kDomainError, kDomainError},
                 kNoResults},
        Dialogue{"CtrlZAfterANumber",
                 {"12\x1a"},
                 {kPrompt100, "12" + kPrompt210, "", ""},
                 {kDomainError},
                 {"190.138885", "-NAN", "-NAN", "-NAN"}},
        Dialogue{"ZeroAt100F", {"0\r", "10\r"}, {kPrompt100, "0", kPrompt210, "10", "", ""}, {kDomainError},
                 kNoResults},
        Dialogue{"NegativeAt210F",
                 {"100\r", "-1\r"},
                 {kPrompt100, "100", kPrompt210, "-1", "", ""},
                 {kDomainError, kDomainError},
                 {"416.386597", "-NAN", "-NAN", "-NAN"}},
        Dialogue{"InfiniteAt100F",
                 {"1e39\r", "10\r"},
                 {kPrompt100, "1e39", kPrompt210, "10", "", ""},
                 {"log10: OVERFLOW error"},
                 {"268335.593750", "268172.156250", "1318433536.000000", "353861785092096.000000"}}),
    [](const auto& test) { return std::string(test.param.name); });

// --- the message box ------------------------------------------------------

struct Confirmation {
  const char* name;
  bool (*confirm)(ScreenSession&, const MessageBox&);
};

void PrintTo(const Confirmation& c, std::ostream* os) { *os << c.name; }

bool type_keys(ScreenSession& terminal, std::string_view keys) {
  terminal.type(keys);
  return true;
}

const Confirmation kConfirmations[] = {
    {"Enter", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "\r"); }},
    {"Space", [](ScreenSession& t, const MessageBox&) { return type_keys(t, " "); }},
    {"Escape", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "\x1b"); }},
    {"ClickOnOk", [](ScreenSession& t, const MessageBox&) { return t.click(middle_of(t.screen(), kOkButton)); }},
    // The window command goes to the modal box, which it confirms.
    {"AltF4",
     [](ScreenSession& t, const MessageBox&) {
       t.press_key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(4)), VTERM_MOD_ALT);
       return true;
     }},
};

class MessageBoxAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<Confirmation> {};

TEST_P(MessageBoxAtTerminal, GoesOnConfirmingAndGivesBackTheWindowUnderIt) {
  start();
  ASSERT_TRUE(at_message_box());
  MessageBox box;
  ASSERT_TRUE(ShowsMessageBox(screen(), "tamrel", kDomainError, &box));
  EXPECT_FALSE(screen().cursor_visible()) << "the caret shows through the box";
  ASSERT_TRUE(GetParam().confirm(terminal(), box)) << "the program takes no mouse reports" << screen().dump();
  ASSERT_TRUE(Settles(terminal()));

  EXPECT_TRUE(ShowsNoMessageBox(screen()));
  EXPECT_TRUE(WindowShows(screen(), window_lines(kCommaRows, kCommaResults)));
  for (int row = box.area.top_left.row; row <= box.area.bottom_right.row; ++row) {
    for (int column = box.area.top_left.column; column <= box.area.bottom_right.column; ++column) {
      ASSERT_EQ(screen().cell({row, column}).look, pty_harness::CellLook{})
          << "a cell under the box keeps the box's look at row " << row << ", column " << column << screen().dump();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Confirmations, MessageBoxAtTerminal, ::testing::ValuesIn(kConfirmations),
                         [](const auto& test) { return std::string(test.param.name); });

// What does not confirm the box leaves it and the window as they are; the
// run goes on once the box is confirmed, as if nothing had come.
struct IgnoredInBox {
  const char* name;
  bool (*send)(ScreenSession&, const MessageBox&);
};

void PrintTo(const IgnoredInBox& i, std::ostream* os) { *os << i.name; }

const IgnoredInBox kIgnoredInBox[] = {
    {"CtrlC", [](ScreenSession& t, const MessageBox&) { t.press_character('c', VTERM_MOD_CTRL); return true; }},
    {"Letter", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "x"); }},
    {"Tab", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "\t"); }},
    {"CloseKey", [](ScreenSession& t, const MessageBox&) { return type_keys(t, "\x11"); }},
    {"ClickOnTheCloseBox", [](ScreenSession& t, const MessageBox&) { return t.click(middle_of(t.screen(), "[X]")); }},
    {"ClickBesideOk",
     [](ScreenSession& t, const MessageBox& box) {
       return t.click({middle_of(t.screen(), kOkButton).row, box.area.top_left.column + 1});
     }},
};

class IgnoredInMessageBox : public TamrelAtTerminal, public ::testing::WithParamInterface<IgnoredInBox> {};

TEST_P(IgnoredInMessageBox, LeavesTheBoxUp) {
  start();
  ASSERT_TRUE(at_message_box());
  const std::optional<MessageBox> box = find_message_box(screen());
  ASSERT_TRUE(box);
  const std::vector<std::string> before = all_rows(screen());
  ASSERT_TRUE(GetParam().send(terminal(), *box)) << "the program takes no mouse reports" << screen().dump();
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_EQ(all_rows(screen()), before) << screen().dump();

  ASSERT_TRUE(enter("\r"));
  EXPECT_TRUE(WindowShows(screen(), window_lines(kCommaRows, kCommaResults)));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(Inputs, IgnoredInMessageBox, ::testing::ValuesIn(kIgnoredInBox),
                         [](const auto& test) { return std::string(test.param.name); });

// --- breaking and closing -----------------------------------------------------

struct BreakWay {
  const char* name;
  void (*send)(ScreenSession&);
};

void PrintTo(const BreakWay& b, std::ostream* os) { *os << b.name; }

constexpr BreakWay kBreakWays[] = {
    {"CtrlC", [](ScreenSession& t) { t.press_character('c', VTERM_MOD_CTRL); }},
    {"Sigint", [](ScreenSession& t) { t.pty().send_signal(SIGINT); }},
};

class BreakAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<BreakWay> {};

TEST_P(BreakAtTerminal, AtAPromptLeavesTheWindowInactiveWithoutResults) {
  start();
  ASSERT_TRUE(at_second_prompt());
  GetParam().send(terminal());
  ASSERT_TRUE(Settles(terminal())) << "the program should still be running";
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100, "100", kPrompt210})));
  EXPECT_TRUE(TitleIs(screen(), inactive(program_title(TAMREL_PATH))));
  EXPECT_FALSE(screen().cursor_visible());
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(255)));
}

TEST_P(BreakAtTerminal, InTheInactiveWindowDoesNothing) {
  start();
  ASSERT_TRUE(at_sample_results());
  const std::vector<std::string> before = all_rows(screen());
  GetParam().send(terminal());
  ASSERT_TRUE(Settles(terminal())) << "the program should still be running";
  EXPECT_EQ(all_rows(screen()), before) << screen().dump();
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(Ways, BreakAtTerminal, ::testing::ValuesIn(kBreakWays),
                         [](const auto& test) { return std::string(test.param.name); });

struct CloseWay {
  const char* name;
  void (*close)(ScreenSession&);
  bool terminal_stays;  // its settings can be read afterwards
};

void PrintTo(const CloseWay& c, std::ostream* os) { *os << c.name; }

// From within the window.
const std::vector<CloseWay> kWindowCloses = {
    {"CtrlQ", [](ScreenSession& t) { t.press_character('q', VTERM_MOD_CTRL); }, true},
    {"AltF4", [](ScreenSession& t) { t.press_key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(4)), VTERM_MOD_ALT); }, true},
    // Where Alt sends Esc before the key.
    {"EscapeThenF4", [](ScreenSession& t) { t.type("\x1b\x1bOS"); }, true},
    {"ClickOnTheCloseBox",
     [](ScreenSession& t) {
       ASSERT_TRUE(t.screen().row_text(0).ends_with("[X]")) << t.screen().dump();
       ASSERT_TRUE(t.click(middle_of(t.screen(), "[X]"))) << "the program takes no mouse reports";
     },
     true},
};

// The session around the window ending.
const std::vector<CloseWay> kSessionEnds = {
    {"Sighup", [](ScreenSession& t) { t.pty().send_signal(SIGHUP); }, true},
    {"Sigterm", [](ScreenSession& t) { t.pty().send_signal(SIGTERM); }, true},
    {"Sigquit", [](ScreenSession& t) { t.pty().send_signal(SIGQUIT); }, true},
    {"TerminalClosed", [](ScreenSession& t) { t.pty().hang_up(); }, false},
};

std::vector<CloseWay> every_close_way() {
  std::vector<CloseWay> ways = kWindowCloses;
  ways.insert(ways.end(), kSessionEnds.begin(), kSessionEnds.end());
  return ways;
}

class ClosingAtTerminal : public TamrelAtTerminal,
                          public ::testing::WithParamInterface<std::tuple<CloseWay, WindowState>> {};

// Closing cuts a read or a message box short, at once, without results;
// closing the inactive window ends the program as a completed run.
TEST_P(ClosingAtTerminal, EndsTheProgram) {
  const auto& [way, state] = GetParam();
  start();
  ASSERT_TRUE(reach(state));
  way.close(terminal());
  if (HasFatalFailure()) return;
  const ProcessEnd expected = ProcessEnd::exited(state == WindowState::inactive ? 0 : 255);
  if (way.terminal_stays) {
    EXPECT_TRUE(ends_restoring(expected));
  } else {
    EXPECT_TRUE(Ends(terminal(), expected));
  }
  if (state != WindowState::inactive) {
    EXPECT_EQ(terminal().pty().output().find("H100"), std::string::npos) << "results written after closing";
  }
}

std::string close_case_name(const CloseWay& way, WindowState state) {
  switch (state) {
    case WindowState::reading: return std::string(way.name) + "WhileReading";
    case WindowState::inactive: return std::string(way.name) + "WhenInactive";
    case WindowState::message_box: return std::string(way.name) + "InAMessageBox";
  }
  return way.name;
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingAtTerminal,
                         ::testing::Combine(::testing::ValuesIn(every_close_way()),
                                            ::testing::Values(WindowState::reading, WindowState::inactive)),
                         [](const auto& test) {
                           return close_case_name(std::get<0>(test.param), std::get<1>(test.param));
                         });

// The window's own ways of closing do not reach it through a modal box.
INSTANTIATE_TEST_SUITE_P(SessionEnds, ClosingAtTerminal,
                         ::testing::Combine(::testing::ValuesIn(kSessionEnds),
                                            ::testing::Values(WindowState::message_box)),
                         [](const auto& test) {
                           return close_case_name(std::get<0>(test.param), std::get<1>(test.param));
                         });

// --- keys as terminals send them ---------------------------------------------------

// Terminals whose descriptions list few of the sequences a keyboard sends.
const char* const kTerms[] = {"xterm-256color", "screen-256color", "linux", "vt100"};

std::vector<std::string> environment_with_term(const std::string& term) {
  return {"TERM=" + term, "LANG=C.UTF-8", "ESCDELAY=10"};
}

std::string term_case_name(const std::string& term) {
  std::string name;
  for (const char c : term) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

struct Keys {
  const char* name;
  std::string_view bytes;
};

void PrintTo(const Keys& k, std::ostream* os) { *os << k.name; }

// Each consumed whole and ignored, whatever the description lists.
const Keys kIgnoredKeys[] = {
    {"CtrlLeft", "\x1b[1;5D"},
    {"CtrlRight", "\x1b[1;5C"},
    {"ShiftUp", "\x1b[1;2A"},
    {"CtrlF4", "\x1b[1;5S"},
    {"F5", "\x1b[15~"},
    {"AltA", "\x1b" "a"},
    {"AltEnter", "\x1b\r"},
    {"AltEAcute", "\x1b\xC3\xA9"},
    {"LinuxConsoleF1", "\x1b[[A"},
    {"ShiftThreeWithModifiers", "\x1bO2P"},
    {"UnknownControlSequence", "\x1b[?99;1x"},
};

using TermAndKeys = std::tuple<const char*, Keys>;

std::string term_and_keys_name(const ::testing::TestParamInfo<TermAndKeys>& test) {
  return term_case_name(std::get<0>(test.param)) + std::get<1>(test.param).name;
}

class KeysAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<TermAndKeys> {};

TEST_P(KeysAtTerminal, AreIgnoredAtAPrompt) {
  const auto& [term, keys] = GetParam();
  start_in(environment_with_term(term));
  ASSERT_TRUE(at_first_prompt());
  ASSERT_TRUE(enter(keys.bytes));
  ASSERT_TRUE(enter("100\r"));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100, "100", kPrompt210})));
  EXPECT_EQ(screen().cursor(), (ScreenPosition{kFirstWindowRow + 11, 0})) << screen().dump();
  press_close_key();
  EXPECT_TRUE(Ends(terminal(), ProcessEnd::exited(255)));
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

INSTANTIATE_TEST_SUITE_P(Terms, KeysAtTerminal,
                         ::testing::Combine(::testing::ValuesIn(kTerms), ::testing::ValuesIn(kIgnoredKeys)),
                         term_and_keys_name);

// Alt+F4 with or without other modifiers, as terminals encode it.
const Keys kAltF4Encodings[] = {
    {"Xterm", "\x1b[1;3S"},
    {"XtermWithCtrl", "\x1b[1;7S"},
    {"XtermWithShift", "\x1b[1;4S"},
    {"Vt220Numbered", "\x1b[14;3~"},
    {"EscapeThenVt220F4", "\x1b\x1b[14~"},
    {"EscapeThenF4", "\x1b\x1bOS"},
};

class AltF4AtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<TermAndKeys> {};

TEST_P(AltF4AtTerminal, ClosesTheWindow) {
  const auto& [term, keys] = GetParam();
  start_in(environment_with_term(term));
  ASSERT_TRUE(at_second_prompt());
  terminal().type(keys.bytes);
  EXPECT_TRUE(Ends(terminal(), ProcessEnd::exited(255)));
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

INSTANTIATE_TEST_SUITE_P(Terms, AltF4AtTerminal,
                         ::testing::Combine(::testing::ValuesIn(kTerms), ::testing::ValuesIn(kAltF4Encodings)),
                         term_and_keys_name);

// One byte that is no UTF-8 among many that came together.
TEST_F(TamrelAtTerminal, DropsAnInvalidByteAloneAndKeepsTheRestOfTheBurst) {
  start();
  ASSERT_TRUE(at_first_prompt());
  const std::string digits = "1" + std::string(62, '0');
  ASSERT_TRUE(enter("1\xFF" + std::string(62, '0') + "\r"));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100, digits, kPrompt210})));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(255)));
}

// --- the floating-point stop ----------------------------------------------------

// H(0.4): the logarithm meets zero, and the substitute value overflows.
TEST_F(TamrelAtTerminal, FloatingPointStopEndsWithoutTheEndStep) {
  const std::string title = program_title(DIRECT_H_CALL_PATH);
  start(DIRECT_H_CALL_PATH);
  ASSERT_TRUE(ScreenShows(terminal(), "log10: SING error"));
  ASSERT_TRUE(Settles(terminal()));
  MessageBox box;
  ASSERT_TRUE(ShowsMessageBox(screen(), "direct_h_call", "log10: SING error", &box));
  EXPECT_TRUE(WindowShows(screen(), {"H(0.4)"}, box.area));
  EXPECT_TRUE(TitleIs(screen(), title));
  ASSERT_TRUE(enter("\r"));
  ASSERT_TRUE(ShowsMessageBox(screen(), "direct_h_call", "Floating Point: Overflow", &box));
  EXPECT_TRUE(TitleIs(screen(), title));
  terminal().type("\r");
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(3)));
  for (const std::string& shown : screen().titles()) EXPECT_FALSE(shown.starts_with("(Inactive")) << shown;
}

// The run has stopped once the stop's box is up: the session going away
// meanwhile ends it as the stop does.
class SessionEndAtTheStop : public TamrelAtTerminal, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(SessionEndAtTheStop, EndsWithTheStopStatus) {
  start(DIRECT_H_CALL_PATH);
  ASSERT_TRUE(ScreenShows(terminal(), "log10: SING error"));
  ASSERT_TRUE(enter("\r"));
  ASSERT_TRUE(ShowsMessageBox(screen(), "direct_h_call", "Floating Point: Overflow"));
  GetParam().close(terminal());
  if (GetParam().terminal_stays) {
    EXPECT_TRUE(ends_restoring(ProcessEnd::exited(3)));
  } else {
    EXPECT_TRUE(Ends(terminal(), ProcessEnd::exited(3)));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEndAtTheStop, ::testing::ValuesIn(kSessionEnds),
                         [](const auto& test) { return std::string(test.param.name); });

// --- a click in two halves -------------------------------------------------------

// The button released a moment after it was pressed, as a hand does it. A
// button of the window acts on the release; the program that ends on it
// has read it, so nothing of the click is left for the shell.
struct SlowClick {
  const char* name;
  const char* program;
  std::string_view pressed_on;   // the text of the button pressed
  std::string_view released_on;  // where the button is let go
  std::optional<ProcessEnd> end;  // none: the program goes on
};

void PrintTo(const SlowClick& c, std::ostream* os) { *os << c.name; }

class SlowClickAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<SlowClick> {};

TEST_P(SlowClickAtTerminal, ActsOnTheReleaseAndLeavesNothingUnread) {
  const SlowClick& click = GetParam();
  start(click.program);
  if (click.program == std::string_view(DIRECT_H_CALL_PATH)) {
    ASSERT_TRUE(ScreenShows(terminal(), "log10: SING error"));
    ASSERT_TRUE(enter("\r"));
    ASSERT_TRUE(ShowsMessageBox(screen(), "direct_h_call", "Floating Point: Overflow"));
  } else {
    ASSERT_TRUE(at_sample_results());
  }
  ASSERT_TRUE(terminal().press_button(middle_of(screen(), click.pressed_on)));
  ASSERT_TRUE(Settles(terminal())) << "it ended on the press";
  ASSERT_TRUE(terminal().release_button(middle_of(screen(), click.released_on)));
  if (click.end) {
    EXPECT_TRUE(ends_restoring(*click.end));
    EXPECT_EQ(terminal().pty().unread_input(), 0u) << "left in the terminal's input for the shell to read";
  } else {
    ASSERT_TRUE(Settles(terminal()));
    press_close_key();
    EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SlowClickAtTerminal,
    ::testing::Values(SlowClick{"CloseBox", TAMREL_PATH, "[X]", "[X]", ProcessEnd::exited(0)},
                      SlowClick{"CloseBoxLetGoElsewhere", TAMREL_PATH, "[X]", "H100", std::nullopt},
                      SlowClick{"OkOfTheStopBox", DIRECT_H_CALL_PATH, kOkButton, kOkButton, ProcessEnd::exited(3)}),
    [](const auto& test) { return std::string(test.param.name); });

// --- a terminal that takes no output --------------------------------------------

// The program's terminal opened again from here, for what the harness has
// no call for: stopping and starting its output.
pty_harness::UniqueFd open_terminal_of(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/0";
  return pty_harness::UniqueFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
}

bool blocked_in_write(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return file >> number && (number == SYS_write || number == SYS_writev);
}

class StalledOutput : public TamrelAtTerminal, public ::testing::WithParamInterface<CloseWay> {};

// Output stopped as Ctrl+S or a terminal that stops reading leaves it: the
// echo of a key cannot get out, and the program waits in that write.
TEST_P(StalledOutput, ClosingEndsTheProgramAtOnce) {
  start();
  ASSERT_TRUE(at_second_prompt());
  const pty_harness::UniqueFd tty = open_terminal_of(terminal().pty().pid());
  ASSERT_TRUE(tty) << std::strerror(errno);
  ASSERT_EQ(::tcflow(tty.get(), TCOOFF), 0) << std::strerror(errno);
  terminal().type("1");
  const bool blocked = terminal().pty().wait_until([&] { return blocked_in_write(terminal().pty().pid()); });
  if (!blocked) ::tcflow(tty.get(), TCOON);
  ASSERT_TRUE(blocked) << "the echo was written all the same";
  GetParam().close(terminal());
  const std::optional<ProcessEnd> end = terminal().pty().wait_for_end();
  ::tcflow(tty.get(), TCOON);  // for the harness, should the program have left it stopped
  EXPECT_EQ(end, ProcessEnd::exited(255));
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

INSTANTIATE_TEST_SUITE_P(SessionEnds, StalledOutput,
                         ::testing::Values(kSessionEnds[0], kSessionEnds[1], kSessionEnds[2]),
                         [](const auto& test) { return std::string(test.param.name); });

// --- other terminal sizes and titles ------------------------------------------

TEST_F(TamrelAtTerminal, KeepsTheCursorLineInViewInASmallerTerminal) {
  constexpr winsize kSmall{12, 80, 0, 0};
  start(TAMREL_PATH, kSmall);
  // The read waits on the window's row 11, below the 11 rows there is room for.
  ASSERT_TRUE(at_second_prompt());
  const ScreenPosition cursor = screen().cursor();
  ASSERT_TRUE(cursor.row > 0 && cursor.row < kSmall.ws_row) << screen().dump();
  EXPECT_TRUE(screen().cursor_visible());
  EXPECT_EQ(screen().trimmed_row(cursor.row - 1), kPrompt210) << screen().dump();
  EXPECT_TRUE(TitleBarShows(screen(), program_title(TAMREL_PATH)));

  ASSERT_TRUE(enter("10\r"));
  EXPECT_TRUE(screen().shows(kSampleWeightLine)) << screen().dump();
  EXPECT_TRUE(TitleBarShows(screen(), inactive(program_title(TAMREL_PATH))));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

// A directory of this test program's own, removed with all it holds when
// this goes; `fill` puts what it is for into it.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view name, void (*fill)(const std::string& path) = nullptr)
      : path_(prefix() + std::string(name)) {
    std::filesystem::create_directories(path_);
    if (fill != nullptr) fill(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }

  static std::string prefix() { return ::testing::TempDir() + "tamrel-" + std::to_string(::getpid()) + "-"; }

 private:
  std::string path_;
};

// A copy of the program under a directory with a long name.
class LongPathCopy {
 public:
  // `path_length` bytes long, the directory's name filled up with as many
  // copies of `filler` as fit.
  explicit LongPathCopy(std::size_t path_length, std::string_view filler = "d")
      : directory_(name_of_length(path_length, filler)), path_(directory_.path() + "/tamrel") {
    std::filesystem::copy_file(TAMREL_PATH, path_);
  }
  const std::string& path() const { return path_; }

 private:
  static std::string name_of_length(std::size_t path_length, std::string_view filler) {
    const std::size_t used = ScratchDirectory::prefix().size() + std::string_view("/tamrel").size();
    const std::size_t room = path_length - std::min(path_length, used);
    std::string name;
    for (std::size_t i = 0; i + filler.size() <= room; i += filler.size()) name += filler;
    return name;
  }

  ScratchDirectory directory_;
  std::string path_;
};

// Longer than the bar has room for beside the close hint, and short enough
// to be kept whole as the title.
TEST_F(TamrelAtTerminal, ShortensALongTitleInTheBarOnly) {
  const LongPathCopy copy(75);
  const std::string title = program_title(copy.path());
  ASSERT_EQ(title.size(), 75u) << title << ": the temporary directory's path is too long for this test";
  start(copy.path());
  ASSERT_TRUE(at_first_prompt());
  EXPECT_TRUE(screen().shows("\u2026")) << screen().dump();
  EXPECT_TRUE(TitleIs(screen(), title));
  ASSERT_TRUE(enter("100\r"));
  ASSERT_TRUE(enter("10\r"));
  EXPECT_TRUE(screen().row_text(0).starts_with(" (Inactive ")) << screen().dump();
  EXPECT_TRUE(TitleIs(screen(), inactive(title)));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

// --- terminals the window cannot be drawn on ---------------------------------

// Descriptions that ncurses accepts although the window cannot be drawn
// with them.
void compile_unusable_terminals(const std::string& dir) {
  const std::string source = dir + "/unusable.src";
  std::ofstream(source) << "no-clear|addresses the cursor but cannot clear, am, cols#80, lines#24,\n"
                           "\tcr=\\r, ind=\\n, cup=\\E[%i%p1%d;%p2%dH,\n"
                           "no-cup|clears but cannot address the cursor, am, cols#80, lines#24,\n"
                           "\tcr=\\r, ind=\\n, clear=\\E[H\\E[J,\n"
                           "printer|hard copy with cursor motions, hc, cols#80, lines#24,\n"
                           "\tcr=\\r, ind=\\n, clear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH,\n"
                           "generic|a generic type, gn, cols#80, lines#24,\n"
                           "\tcr=\\r, ind=\\n, clear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH,\n";
  const std::string command = "tic -o '" + dir + "' '" + source + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

const std::string& test_terminfo_directory() {
  static const ScratchDirectory directory("terminfo", compile_unusable_terminals);
  return directory.path();
}

struct Unusable {
  const char* name;
  const char* term;  // nullptr: TERM unset
};

void PrintTo(const Unusable& u, std::ostream* os) { *os << u.name; }

std::vector<std::string> environment_for(const Unusable& u) {
  std::vector<std::string> environment = {"LANG=C.UTF-8", "ESCDELAY=10", "TERMINFO=" + test_terminfo_directory()};
  if (u.term != nullptr) environment.push_back(std::string("TERM=") + u.term);
  return environment;
}

const Unusable kUnusableTerminals[] = {
    {"Dumb", "dumb"},          {"Unknown", "no-such-terminal"}, {"Unset", nullptr},
    {"NoClear", "no-clear"},   {"NoCursorAddressing", "no-cup"},  {"HardCopy", "printer"},
    {"Generic", "generic"},
};

AssertionResult at_first_prompt_on_plain_streams(ScreenSession& t) {
  if (AssertionResult shown = ScreenShows(t, kPrompt100); !shown) return shown;
  return pty_harness::WaitsForInput(t.pty());
}

class PlainAtTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<Unusable> {};

// Exactly as where ncurses knows no such terminal: the dialogue in the
// terminal's own line mode, and not one control sequence sent.
TEST_P(PlainAtTerminal, RunsTheDialogueOnThePlainStreams) {
  start_in(environment_for(GetParam()));
  ASSERT_TRUE(at_first_prompt_on_plain_streams(terminal()));
  terminal().type("100\r");
  ASSERT_TRUE(ScreenShows(terminal(), kPrompt210));
  terminal().type("10\r");
  EXPECT_TRUE(Ends(terminal(), ProcessEnd::exited(0)));
  EXPECT_TRUE(screen().shows(kBanner[2])) << screen().dump();
  EXPECT_TRUE(screen().shows(kSampleWeightLine)) << screen().dump();
  EXPECT_FALSE(screen().has_used_alternate_screen()) << screen().dump();
  EXPECT_EQ(terminal().pty().output().find('\x1b'), std::string::npos)
      << pty_harness::printable(terminal().pty().output());
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

struct PlainEnding {
  const char* name;
  void (*send)(ScreenSession&);
  int signal_number;
};

void PrintTo(const PlainEnding& e, std::ostream* os) { *os << e.name; }

const PlainEnding kPlainEndings[] = {
    {"CtrlC", [](ScreenSession& t) { t.type("\x03"); }, SIGINT},
    {"Sigterm", [](ScreenSession& t) { t.pty().send_signal(SIGTERM); }, SIGTERM},
    {"Sighup", [](ScreenSession& t) { t.pty().send_signal(SIGHUP); }, SIGHUP},
    {"Sigusr1", [](ScreenSession& t) { t.pty().send_signal(SIGUSR1); }, SIGUSR1},
};

class PlainSignals : public TamrelAtTerminal,
                     public ::testing::WithParamInterface<std::tuple<Unusable, PlainEnding>> {};

// Nothing of the window's signal handling is left on the plain streams.
TEST_P(PlainSignals, EndTheProgramByTheirDefaultAction) {
  const auto& [unusable, ending] = GetParam();
  start_in(environment_for(unusable));
  ASSERT_TRUE(at_first_prompt_on_plain_streams(terminal()));
  ending.send(terminal());
  EXPECT_TRUE(Ends(terminal(), ProcessEnd::signalled(ending.signal_number)));
  EXPECT_TRUE(SameSettings(settings_before(), terminal().pty().settings()));
}

INSTANTIATE_TEST_SUITE_P(Terminals, PlainAtTerminal, ::testing::ValuesIn(kUnusableTerminals),
                         [](const auto& test) { return std::string(test.param.name); });

// Whether ncurses rejects the terminal or the program turns it down.
INSTANTIATE_TEST_SUITE_P(Terminals, PlainSignals,
                         ::testing::Combine(::testing::Values(kUnusableTerminals[0], kUnusableTerminals[1]),
                                            ::testing::ValuesIn(kPlainEndings)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) + std::get<1>(test.param).name;
                         });

// Wide characters take two columns each: the title is measured in columns.
TEST_F(TamrelAtTerminal, MeasuresATitleOfWideCharactersInColumns) {
  constexpr std::size_t kLongestTitle = 79;  // bytes of the path
  const LongPathCopy copy(kLongestTitle, "\u6570");  // three bytes and two columns each
  const std::string title = program_title(copy.path());
  start(copy.path());
  ASSERT_TRUE(at_second_prompt());
  EXPECT_TRUE(TitleIs(screen(), title));
  ASSERT_TRUE(enter("10\r"));
  EXPECT_TRUE(TitleIs(screen(), inactive(title)));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

// --- terminals narrower than the window ------------------------------------------

// The view scrolled sideways, and a prompt's line started at its first column.
TEST_F(TamrelAtTerminal, TypingBringsTheLineBeingTypedIntoView) {
  constexpr winsize kNarrow{26, 40, 0, 0};
  start(TAMREL_PATH, kNarrow);
  ASSERT_TRUE(Settles(terminal()));
  terminal().press_key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(Settles(terminal()));
  ASSERT_TRUE(enter("1"));
  const int row = kFirstWindowRow + 9;
  EXPECT_EQ(screen().cell({row, 0}).text, "1") << screen().dump();
  EXPECT_EQ(screen().cursor(), (ScreenPosition{row, 1})) << screen().dump();
  // Past the view's width: the end of the line up to the caret, next to
  // the last column, which is the right marker's.
  ASSERT_TRUE(enter(std::string(45, '0')));
  EXPECT_EQ(screen().cursor(), (ScreenPosition{row, 38})) << screen().dump();
  EXPECT_EQ(screen().text({row, 1}, 37), std::string(37, '0')) << screen().dump();
}

constexpr std::string_view kRightMarker = ">";
constexpr std::string_view kLeftMarker = "<";

bool is_marker(const ScreenCell& cell, std::string_view marker) { return cell.text == marker && cell.look.reverse; }

// Where the window's text goes on beyond the view, its edge says so.
TEST_F(TamrelAtTerminal, MarksRowsThatGoOnBeyondTheView) {
  constexpr winsize kNarrow{26, 60, 0, 0};
  start(TAMREL_PATH, kNarrow);
  ASSERT_TRUE(Settles(terminal()));
  ASSERT_TRUE(enter("1e39\r"));
  ASSERT_TRUE(enter("10\r"));
  ASSERT_TRUE(enter("\r"));  // the OVERFLOW box
  const std::optional<ScreenPosition> weight = screen().find(" The mean molecular weight");
  ASSERT_TRUE(weight) << screen().dump();
  const std::optional<ScreenPosition> h100 = screen().find(" H100 = 268335.593750");
  ASSERT_TRUE(h100) << screen().dump();
  EXPECT_EQ(screen().text({weight->row, 0}, 59), " The mean molecular weight of the petroleum oil is 35386178");
  EXPECT_TRUE(is_marker(screen().cell({weight->row, 59}), kRightMarker)) << screen().dump();
  EXPECT_TRUE(is_marker(screen().cell({kFirstWindowRow, 59}), kRightMarker)) << "the banner" << screen().dump();
  EXPECT_EQ(screen().cell({h100->row, 59}).text, " ") << "a row that ends in view" << screen().dump();

  terminal().press_key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_TRUE(is_marker(screen().cell({weight->row, 0}), kLeftMarker)) << screen().dump();
  EXPECT_EQ(screen().text({weight->row, 1}, 58), "n molecular weight of the petroleum oil is 353861785092096")
      << screen().dump();
  EXPECT_TRUE(is_marker(screen().cell({weight->row, 59}), kRightMarker)) << screen().dump();
  terminal().press_key(VTERM_KEY_END);
  for (int i = 0; i < 4; ++i) terminal().press_key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_EQ(screen().text({weight->row, 1}, 57), "ight of the petroleum oil is 353861785092096.000000 g/mol")
      << "scrolled to the end, nothing is left to the right" << screen().dump();
  EXPECT_EQ(screen().cell({weight->row, 59}).text, " ") << screen().dump();
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

// The terminal made narrower while a read waits: the window is drawn again
// at the new size, with its markers. (The emulated screen keeps its size;
// what the program draws fills its left part.)
TEST_F(TamrelAtTerminal, DrawsItselfAgainWhenTheTerminalIsResized) {
  start();
  ASSERT_TRUE(at_first_prompt());
  const pty_harness::UniqueFd tty = open_terminal_of(terminal().pty().pid());
  ASSERT_TRUE(tty) << std::strerror(errno);
  const winsize narrower{26, 60, 0, 0};
  ASSERT_EQ(::ioctl(tty.get(), TIOCSWINSZ, &narrower), 0) << std::strerror(errno);
  ASSERT_TRUE(ScreenShows(terminal(), "the title bar 60 columns wide", [](const VtermScreen& s) {
    return s.text({0, 60 - static_cast<int>(kCloseHint.size())}, static_cast<int>(kCloseHint.size())) == kCloseHint;
  }));
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_TRUE(is_marker(screen().cell({kFirstWindowRow + 8, 59}), kRightMarker)) << "the prompt" << screen().dump();
  ASSERT_TRUE(enter("100\r"));
  EXPECT_EQ(screen().trimmed_row(kFirstWindowRow + 9), "100") << screen().dump();
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(255)));
}

// --- job control --------------------------------------------------------------------

// What the screen shows, row by row, trailing blanks dropped.
std::vector<std::string> trimmed_rows(const VtermScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen.rows(); ++row) rows.push_back(screen.trimmed_row(row));
  return rows;
}

AssertionResult SameRows(const std::vector<std::string>& expected, const VtermScreen& screen) {
  const std::vector<std::string> shown = trimmed_rows(screen);
  if (shown == expected) return AssertionSuccess();
  AssertionResult failure = AssertionFailure();
  failure << "the screen is not what it was at this size:\n";
  for (std::size_t row = 0; row < std::max(shown.size(), expected.size()); ++row) {
    const std::string was = row < expected.size() ? expected[row] : "(none)";
    const std::string now = row < shown.size() ? shown[row] : "(none)";
    if (was != now) failure << "  row " << row << " was \"" << was << "\", now \"" << now << "\"\n";
  }
  return failure << screen.dump();
}

// The program's own modes: keys one at a time, no flow control (Ctrl+Q is
// the close key), no echo.
bool in_window_mode(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (t.c_iflag & IXON) == 0;
}

// The screen as the program has drawn it by now.
void catch_up(ScreenSession& terminal) {
  terminal.wait_for_screen([](const VtermScreen&) { return true; });
}

AssertionResult TakesTheTerminalAgain(ScreenSession& terminal) {
  if (AssertionResult shown = ScreenShows(terminal, "the window on the alternate screen with mouse reports",
                                          [](const VtermScreen& s) { return s.alternate_screen() && s.mouse_reported(); });
      !shown) {
    return shown;
  }
  if (AssertionResult settled = Settles(terminal); !settled) return settled;
  if (in_window_mode(terminal.pty().settings())) return AssertionSuccess();
  return AssertionFailure() << "the terminal is not in the window's modes:\n"
                            << pty_harness::settings_differences(pty_harness::distinctive_settings(),
                                                                 terminal.pty().settings());
}

// Started with `&`, the program draws nothing and sets no mode while the
// shell has the terminal; it stops until `fg`, then takes the terminal.
TEST_F(TamrelAtTerminal, StartedInTheBackgroundWaitsForTheForeground) {
  start_as_job(Job::shell_background);
  ASSERT_TRUE(terminal().pty().wait_until_stopped()) << "it went on in the background";
  terminal().pty().collect_output();
  EXPECT_EQ(pty_harness::printable(terminal().pty().output()), "") << "written to the shell's terminal";
  terminal().pty().bring_to_foreground();
  ASSERT_TRUE(TakesTheTerminalAgain(terminal()));
  EXPECT_TRUE(TitleIs(screen(), program_title(TAMREL_PATH)));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100})));
  ASSERT_TRUE(enter("100\r"));
  ASSERT_TRUE(enter("10\r"));
  EXPECT_TRUE(WindowShows(screen(), window_lines({kPrompt100, "100", kPrompt210, "10", "", ""}, kSampleResults)));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

struct StopWay {
  const char* name;
  int signal;
  // The program can hand the terminal back before it stops; SIGSTOP leaves
  // it to the shell, which puts its own settings back.
  bool handled;
};

void PrintTo(const StopWay& s, std::ostream* os) { *os << s.name; }

const StopWay kStopWays[] = {{"Sigtstp", SIGTSTP, true}, {"Sigstop", SIGSTOP, false}};

std::string stop_case_name(const StopWay& way, WindowState state) {
  switch (state) {
    case WindowState::reading: return std::string(way.name) + "WhileReading";
    case WindowState::inactive: return std::string(way.name) + "WhenInactive";
    case WindowState::message_box: return std::string(way.name) + "InAMessageBox";
  }
  return way.name;
}

class StoppedAtTerminal : public TamrelAtTerminal,
                          public ::testing::WithParamInterface<std::tuple<StopWay, WindowState>> {};

// Stopped and brought back with `fg`: while stopped the shell has the
// terminal as it was (no mouse reports typed at its prompt, the normal
// screen, its title); once continued the window takes it again as it was,
// drawn whole, and its keys work.
TEST_P(StoppedAtTerminal, GivesTheTerminalBackAndTakesItAgain) {
  const auto& [way, state] = GetParam();
  start_as_job(Job::shell_foreground);
  ASSERT_TRUE(reach(state));
  const std::vector<std::string> before = trimmed_rows(screen());
  const std::string title = screen().title();
  constexpr std::string_view kPushTitle = "\x1b[22;0t", kPopTitle = "\x1b[23;0t";
  terminal().pty().take_rest_of_output();
  terminal().pty().send_signal(way.signal);
  ASSERT_TRUE(terminal().pty().wait_until_stopped());
  catch_up(terminal());
  if (way.handled) {
    EXPECT_FALSE(screen().alternate_screen()) << screen().dump();
    EXPECT_FALSE(screen().mouse_reported()) << "mouse reports would reach the shell";
    EXPECT_TRUE(screen().cursor_visible());
    EXPECT_TRUE(terminal().pty().take_rest_of_output().ends_with(kPopTitle)) << "the shell's title not given back";
  }
  terminal().pty().bring_to_foreground();
  ASSERT_TRUE(TakesTheTerminalAgain(terminal()));
  if (way.handled) {
    EXPECT_NE(terminal().pty().take_rest_of_output().find(kPushTitle), std::string::npos)
        << "the shell's title not kept for the end";
  }
  EXPECT_TRUE(SameRows(before, screen()));
  EXPECT_EQ(screen().title(), title);
  if (state == WindowState::message_box) {
    ASSERT_TRUE(enter("\r"));
    EXPECT_TRUE(WindowShows(screen(), window_lines(kCommaRows, kCommaResults)));
  }
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(state == WindowState::reading ? 255 : 0)));
}

INSTANTIATE_TEST_SUITE_P(Ways, StoppedAtTerminal,
                         ::testing::Combine(::testing::ValuesIn(kStopWays),
                                            ::testing::Values(WindowState::reading, WindowState::inactive,
                                                              WindowState::message_box)),
                         [](const auto& test) { return stop_case_name(std::get<0>(test.param), std::get<1>(test.param)); });

// --- the terminal's size changing -------------------------------------------------

// A shrink keeps the title bar on the first row and the cursor's row in
// view, the rows above it as the window has them; growing back shows the
// window as before. The terminal keeps what it showed as it likes (libvterm
// scrolls the lines above the cursor away, as xterm does): the program
// draws the whole screen anew.
struct Resize {
  const char* name;
  winsize start;
  winsize smaller;
  WindowState state;
};

void PrintTo(const Resize& r, std::ostream* os) { *os << r.name; }

const std::vector<std::string> kSampleWindow =
    window_lines({kPrompt100, "100", kPrompt210, "10", "", ""}, kSampleResults);

class ResizedTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<Resize> {};

TEST_P(ResizedTerminal, ShowsTheWholeWindowAtEachSize) {
  const Resize& resize = GetParam();
  start(TAMREL_PATH, resize.start);
  ASSERT_TRUE(resize.state == WindowState::reading ? at_first_prompt() : reach(resize.state));
  const std::vector<std::string> before = trimmed_rows(screen());
  terminal().resize(resize.smaller);
  ASSERT_TRUE(Settles(terminal()));
  const std::string title = program_title(TAMREL_PATH);
  EXPECT_TRUE(TitleBarShows(screen(), resize.state == WindowState::inactive ? inactive(title) : title));
  if (resize.state == WindowState::message_box) {
    EXPECT_TRUE(find_message_box(screen())) << "no whole frame" << screen().dump();
  } else {
    const std::vector<std::string> lines =
        resize.state == WindowState::reading ? window_lines({kPrompt100}) : kSampleWindow;
    const int in_view = resize.smaller.ws_row - kFirstWindowRow;
    const int top = static_cast<int>(lines.size()) + 1 - in_view;  // the cursor's row last
    EXPECT_TRUE(WindowShows(screen(), std::vector<std::string>(lines.begin() + top, lines.end())));
    if (resize.state == WindowState::reading) {
      EXPECT_EQ(screen().cursor(), (ScreenPosition{resize.smaller.ws_row - 1, 0})) << screen().dump();
    }
  }
  terminal().resize(resize.start);
  ASSERT_TRUE(Settles(terminal()));
  EXPECT_TRUE(SameRows(before, screen()));
  switch (resize.state) {
    case WindowState::message_box:
      ASSERT_TRUE(enter("\r"));
      EXPECT_TRUE(WindowShows(screen(), window_lines(kCommaRows, kCommaResults)));
      break;
    case WindowState::reading:
      ASSERT_TRUE(enter("100\r"));
      ASSERT_TRUE(enter("10\r"));
      EXPECT_TRUE(WindowShows(screen(), kSampleWindow));
      break;
    case WindowState::inactive: break;
  }
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizedTerminal,
    ::testing::Values(Resize{"ShorterAndBack", {30, 80, 0, 0}, {10, 80, 0, 0}, WindowState::reading},
                      Resize{"ShorterAndBackWhenInactive", {30, 80, 0, 0}, {10, 80, 0, 0}, WindowState::inactive},
                      Resize{"NarrowerAndShorterAndBackWithABox", {40, 80, 0, 0}, {15, 60, 0, 0},
                             WindowState::message_box}),
    [](const auto& test) { return std::string(test.param.name); });

// --- message boxes on small terminals ----------------------------------------------

class BoxOnASmallTerminal : public TamrelAtTerminal, public ::testing::WithParamInterface<winsize> {};


// The frame stays whole, and all it holds stays inside it.
TEST_P(BoxOnASmallTerminal, KeepsItsFrameAndItsTextInside) {
  start(TAMREL_PATH, GetParam());
  ASSERT_TRUE(Settles(terminal()));
  ASSERT_TRUE(enter("3,5\r"));
  const std::optional<MessageBox> box = find_message_box(screen());
  ASSERT_TRUE(box) << "no whole frame" << screen().dump();
  EXPECT_TRUE(has_line_with(*box, "log10")) << screen().dump();
  if (GetParam().ws_col >= 20 && GetParam().ws_row >= 6) {
    EXPECT_TRUE(has_line_with(*box, "STOP")) << screen().dump();
    EXPECT_TRUE(has_stop_icon(screen(), *box)) << screen().dump();
    EXPECT_TRUE(has_line_with(*box, kOkButton)) << screen().dump();
    EXPECT_EQ(box->caption, "tamrel") << screen().dump();
  }
  ASSERT_TRUE(enter("\r"));
  EXPECT_TRUE(ShowsNoMessageBox(screen()));
  press_close_key();
  EXPECT_TRUE(ends_restoring(ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoxOnASmallTerminal,
                         ::testing::Values(winsize{6, 20, 0, 0}, winsize{5, 14, 0, 0}, winsize{4, 10, 0, 0}),
                         [](const auto& test) {
                           return std::to_string(test.param.ws_col) + "x" + std::to_string(test.param.ws_row);
                         });

// --- a terminal in another character set -------------------------------------------

// Locales the machine need not have generated, built from glibc's sources
// for LOCPATH.
void build_test_locales(const std::string& dir) {
  for (const char* definition :
       {"-i en_US -f ISO-8859-1 '%s/en_US.ISO-8859-1'", "-i ru_RU -f KOI8-R '%s/ru_RU.KOI8-R'"}) {
    char command[512];
    std::snprintf(command, sizeof command, definition, dir.c_str());
    const std::string line = std::string("localedef ") + command + " 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line << " (the locales package has the sources)";
  }
}

const std::string& test_locale_directory() {
  static const ScratchDirectory directory("locales", build_test_locales);
  return directory.path();
}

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

INSTANTIATE_TEST_SUITE_P(Charsets, InACharset, ::testing::ValuesIn(kCharsets),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
