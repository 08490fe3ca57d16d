// Both programs in the terminals people run them in: each TERM of a table
// (terminal emulators, multiplexers, the Linux console, hardware terminals,
// Emacs's shell, a name nobody knows, none at all) in each locale of a table
// (UTF-8, the C locale, Latin-1), one case per program and cell. The screen
// is read back through an emulated terminal that speaks the locale's
// character set, as the user's would.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/by_name.hpp"
#include "support/dialogue_text.hpp"
#include "terminal/pty_assertions.hpp"
#include "terminal/pty_session.hpp"
#include "terminal/screen_assertions.hpp"
#include "terminal/screen_session.hpp"
#include "terminal/vterm_screen.hpp"

namespace {

using pty_harness::ProcessEnd;
using pty_harness::ReachesSettings;
using pty_harness::ScreenCharset;
using pty_harness::ScreenPosition;
using pty_harness::ScreenSession;
using pty_harness::Settles;
using pty_harness::VtermScreen;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// --- the emulated terminal's character sets -------------------------------------

// A cell's verdict on the characters a program shows is only as good as the
// screen's decoding of them.
struct Decoding {
  const char* name;
  ScreenCharset charset;
  std::string_view written;
  std::string shown;  // the first row, trailing blanks dropped
};

void PrintTo(const Decoding& d, std::ostream* os) { *os << d.name; }

class ScreenCharsetDecoding : public ::testing::TestWithParam<Decoding> {};

TEST_P(ScreenCharsetDecoding, ShowsWhatATerminalOfThatCharsetShows) {
  VtermScreen screen(2, 20, GetParam().charset);
  screen.feed(GetParam().written);
  EXPECT_EQ(screen.trimmed_row(0), GetParam().shown) << screen.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ScreenCharsetDecoding,
    ::testing::Values(Decoding{"Utf8", ScreenCharset::utf8, "100\xC2\xBA" "F", "100\u00BAF"},
                      Decoding{"Latin1", ScreenCharset::latin1, "100\xBA" "F \xFF", "100\u00BAF \u00FF"},
                      // What a program that ignores the locale's charset shows.
                      Decoding{"Utf8OnLatin1", ScreenCharset::latin1, "100\xC2\xBA" "F", "100\u00C2\u00BAF"},
                      // An 8-bit CSI moves the cursor back to the first column.
                      Decoding{"C1ControlOnLatin1", ScreenCharset::latin1, "abc\x9B" "1Gx", "xbc"}),
    test_support::ByName());

TEST(ScreenCharsetKeys, SendsATypedCharacterInTheScreensCharset) {
  for (const auto& [charset, sent] :
       {std::pair{ScreenCharset::utf8, "\xC3\xA9"}, std::pair{ScreenCharset::latin1, "\xE9"}}) {
    VtermScreen screen(2, 20, charset);
    screen.press_character(U'\u00E9');
    EXPECT_EQ(pty_harness::printable(screen.take_replies()), pty_harness::printable(sent));
  }
}

// --- the cells ----------------------------------------------------------------

struct Terminal {
  const char* name;  // in the names of the cases
  const char* term;  // nullptr: TERM is not set
  // It can address the cursor and clear the screen: tamrel draws its window
  // there, and runs its dialogue on plain streams everywhere else.
  bool takes_a_window;
};

constexpr Terminal kTerminals[] = {
    {"xterm_256color", "xterm-256color", true},
    {"xterm", "xterm", true},
    {"tmux_256color", "tmux-256color", true},
    {"screen_256color", "screen-256color", true},
    {"screen", "screen", true},
    {"linux", "linux", true},
    {"vt100", "vt100", true},
    {"vt220", "vt220", true},
    {"rxvt_unicode_256color", "rxvt-unicode-256color", true},
    {"dumb", "dumb", false},  // Emacs's shell: no cursor addressing
    {"unknown", "no-such-terminal", false},
    {"unset", nullptr, false},
};

struct Locale {
  const char* name;  // in the names of the cases
  const char* lang;
  bool built_for_the_tests;  // found through LOCPATH in the build tree
  ScreenCharset charset;
  std::string_view e_acute;  // é as the terminal sends it
};

constexpr Locale kLocales[] = {
    {"C_UTF_8", "C.UTF-8", false, ScreenCharset::utf8, "\xC3\xA9"},
    // The programs take the terminal of the C locale for a UTF-8 one.
    {"C", "C", false, ScreenCharset::utf8, "\xC3\xA9"},
    {"en_US_ISO_8859_1", "en_US.ISO-8859-1", true, ScreenCharset::latin1, "\xE9"},
};

struct Cell {
  const Terminal* terminal;
  const Locale* locale;
};

std::string cell_name(const Cell& cell) { return std::string(cell.terminal->name) + "_in_" + cell.locale->name; }

// A parameterised case's name: its cell's.
constexpr auto kByCellName = [](const auto& test) { return cell_name(test.param); };

std::string described(const Cell& cell) {
  return std::string("TERM=") + (cell.terminal->term != nullptr ? cell.terminal->term : "(unset)") +
         " LANG=" + cell.locale->lang;
}

void PrintTo(const Cell& cell, std::ostream* os) { *os << described(cell); }

// What a failure message says of the run it comes from.
std::string trace(const Cell& cell, std::string_view run) { return described(cell) + ", " + std::string(run); }

bool takes_a_window(const Terminal& terminal) { return terminal.takes_a_window; }
bool takes_no_window(const Terminal& terminal) { return !terminal.takes_a_window; }
bool any(const Terminal&) { return true; }

std::vector<Cell> cells(bool (*wanted)(const Terminal&)) {
  std::vector<Cell> found;
  for (const Terminal& terminal : kTerminals) {
    if (!wanted(terminal)) continue;
    for (const Locale& locale : kLocales) found.push_back({&terminal, &locale});
  }
  return found;
}

std::vector<std::string> environment(const Cell& cell) {
  std::vector<std::string> variables{std::string("LANG=") + cell.locale->lang};
  if (cell.terminal->term != nullptr) variables.push_back(std::string("TERM=") + cell.terminal->term);
  if (cell.locale->built_for_the_tests) variables.push_back("LOCPATH=" MATRIX_LOCALE_PATH);
  return variables;
}

// --- what the dialogues show --------------------------------------------------

// As the screen shows them in every locale of the table: each of them has
// º (Latin-1 at 0xBA, the others as UTF-8).
// The banner rows both programs have, from its top: the window leaves none on the screen.
const std::vector<std::string> kBannerTop = {
    std::string(dialogue_text::kBannerRule), std::string(dialogue_text::kBannerBlank),
    std::string(dialogue_text::kBannerTitle), std::string(dialogue_text::kBannerSubtitle)};

std::string shown(std::string_view label, std::string_view value, std::string_view unit = "") {
  return std::string(label) + std::string(value) + std::string(unit);
}

const std::vector<std::string> kEstimateResults = {
    shown(dialogue_text::kH100Label, "416.386597"),
    shown(dialogue_text::kVsfLabel, "252.944092"),
    shown(dialogue_text::kSLabel, "0.625440"),
    shown(dialogue_text::kWeightLabel, "477.951080", dialogue_text::kWeightUnit),
};
const std::string kErrorResult = shown(dialogue_text::kWeightErrorLabel, "8.871104", dialogue_text::kWeightUnit);

template <std::size_t N>
std::vector<std::string> rows(const std::array<std::string_view, N>& texts) {
  return {texts.begin(), texts.end()};
}

std::vector<std::string> concatenated(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// tamrel after 100 and 10, the entries' own rows aside.
const std::vector<std::string> kTamrelDialogue =
    concatenated({rows(dialogue_text::kTamrelBanner), rows(dialogue_text::kTamrelPrompts), kEstimateResults});
// quinlar after 100, 1, 10 and 0.1.
const std::vector<std::string> kQuinlarDialogue = concatenated(
    {rows(dialogue_text::kQuinlarBanner), rows(dialogue_text::kQuinlarPrompts), kEstimateResults, {kErrorResult}});

// Each line is a row of its own (trailing blanks aside), in this order.
AssertionResult ShowsLinesInOrder(const VtermScreen& screen, const std::vector<std::string>& lines) {
  int row = 0;
  for (const std::string& line : lines) {
    while (row < screen.rows() && screen.trimmed_row(row) != line) ++row;
    if (row == screen.rows()) {
      return AssertionFailure() << "expected a row \"" << line << "\" (after the rows of the lines before it)"
                                << screen.dump();
    }
    ++row;
  }
  return AssertionSuccess();
}

// --- one run ------------------------------------------------------------------

// A program in the cell's terminal, from a fresh terminal with the harness's
// distinctive settings.
class Run {
 public:
  Run(const Cell& cell, const char* program, const winsize& size)
      : terminal_(pty_harness::distinctive_settings(), size, cell.locale->charset),
        settings_before_(terminal_.pty().settings()) {
    terminal_.start({program, {}, environment(cell), std::nullopt});
  }

  ScreenSession& terminal() { return terminal_; }
  const VtermScreen& screen() const { return terminal_.screen(); }
  const termios& settings_before() const { return settings_before_; }

  // Typed once the program waits; then it has acted on every key.
  AssertionResult enter(std::string_view keys) {
    terminal_.type(keys);
    return Settles(terminal_);
  }

 private:
  ScreenSession terminal_;
  termios settings_before_;
};

// The program ends as expected on what was just typed or sent, rather than
// taking it in and waiting for more; the screen then shows all it wrote.
AssertionResult EndsOn(ScreenSession& terminal, std::string_view what, const ProcessEnd& expected) {
  if (terminal.settle()) {
    return AssertionFailure() << "still running after " << what << ": it took it in and waits for more input"
                              << pty_harness::screen_report(terminal);
  }
  return pty_harness::Ends(terminal, expected);
}

// Once the program has ended: the settings it found, the normal screen, the
// cursor shown and no mouse reports.
AssertionResult LeavesTheTerminalAsFound(Run& run) {
  std::ostringstream differences;
  differences << pty_harness::settings_differences(run.settings_before(), run.terminal().pty().settings());
  const VtermScreen& screen = run.screen();
  if (screen.alternate_screen()) differences << "still on the alternate screen\n";
  if (!screen.cursor_visible()) differences << "the cursor is hidden\n";
  if (screen.mouse_reported()) differences << "mouse reporting is still on\n";
  if (differences.str().empty()) return AssertionSuccess();
  return AssertionFailure() << "the terminal is not as the program found it:\n"
                            << differences.str() << pty_harness::screen_report(run.terminal());
}

struct Snapshot {
  std::vector<std::string> rows;  // trailing blanks dropped
  ScreenPosition cursor;
};

Snapshot snapshot(const VtermScreen& screen) {
  Snapshot taken{{}, screen.cursor()};
  for (int row = 0; row < screen.rows(); ++row) taken.rows.push_back(screen.trimmed_row(row));
  return taken;
}

AssertionResult ScreenUnchangedBy(const VtermScreen& screen, const Snapshot& before, std::string_view keys) {
  const Snapshot now = snapshot(screen);
  if (now.rows == before.rows && now.cursor == before.cursor) return AssertionSuccess();
  AssertionResult failure = AssertionFailure();
  failure << "the screen changed after " << keys << ":\n";
  for (std::size_t row = 0; row < now.rows.size(); ++row) {
    if (now.rows[row] != before.rows[row]) {
      failure << "  row " << row << " was \"" << before.rows[row] << "\", now \"" << now.rows[row] << "\"\n";
    }
  }
  if (now.cursor != before.cursor) {
    failure << "  the cursor was at row " << before.cursor.row << ", column " << before.cursor.column << ", now at row "
            << now.cursor.row << ", column " << now.cursor.column << '\n';
  }
  return failure << screen.dump();
}

// --- tamrel where it draws its window -----------------------------------------

// The title bar and the 25 rows of the window under it.
constexpr winsize kWindowSize{26, 80, 0, 0};

struct NamedKeys {
  const char* name;  // in failure messages
  std::string_view keys;
};

// xterm's encodings, which every terminal of the table may send: the user's
// terminal emulator need not be the one TERM names.
constexpr NamedKeys kCtrlLeft{"Ctrl+Left (ESC [ 1 ; 5 D)", "\x1b[1;5D"};
constexpr NamedKeys kAltF4{"Alt+F4 (ESC [ 1 ; 3 S)", "\x1b[1;3S"};
constexpr NamedKeys kCtrlQ{"Ctrl+Q", "\x11"};
constexpr NamedKeys kCtrlC{"Ctrl+C", "\x03"};

constexpr NamedKeys kIgnoredAtAPrompt[] = {kCtrlLeft, {"Alt+A (ESC a)", "\x1b" "a"}};

AssertionResult tamrel_dialogue(Run& run) {
  if (AssertionResult first = run.enter("100\r"); !first) return first;
  return run.enter("10\r");
}

// Where the terminal has no alternate screen, the window was drawn on the
// shell's screen: none of its text stays there.
AssertionResult LeavesNoWindowText(const VtermScreen& screen) {
  for (const std::string& line : kBannerTop) {
    if (screen.shows(line)) return AssertionFailure() << "the window's text stays on the screen" << screen.dump();
  }
  return AssertionSuccess();
}

// The key ends the program, taken whole, and the terminal is as found.
void ends_with(Run& run, const NamedKeys& key, const ProcessEnd& expected) {
  run.terminal().type(key.keys);
  ASSERT_TRUE(EndsOn(run.terminal(), key.name, expected));
  EXPECT_TRUE(LeavesTheTerminalAsFound(run));
}

void key_at_the_first_prompt(const Cell& cell, const NamedKeys& key, const ProcessEnd& expected) {
  SCOPED_TRACE(trace(cell, std::string(key.name) + " at the first prompt"));
  Run run(cell, TAMREL_PATH, kWindowSize);
  ASSERT_TRUE(Settles(run.terminal()));
  ends_with(run, key, expected);
}

void dialogue_then_alt_f4(const Cell& cell) {
  SCOPED_TRACE(trace(cell, "the dialogue, then Alt+F4 in the inactive window"));
  Run run(cell, TAMREL_PATH, kWindowSize);
  ASSERT_TRUE(Settles(run.terminal()));
  ASSERT_TRUE(tamrel_dialogue(run));
  EXPECT_TRUE(ShowsLinesInOrder(run.screen(), kTamrelDialogue));
  ends_with(run, kAltF4, ProcessEnd::exited(0));
  EXPECT_TRUE(LeavesNoWindowText(run.screen()));
}

// Keys that are no part of line input are ignored whole: not one byte of
// their sequences reaches the line.
void keys_before_the_entry_then_ctrl_q(const Cell& cell) {
  SCOPED_TRACE(trace(cell, "Ctrl+Left and Alt+A before the first entry, then Ctrl+Q in the inactive window"));
  Run run(cell, TAMREL_PATH, kWindowSize);
  ASSERT_TRUE(Settles(run.terminal()));
  bool all_ignored = true;
  for (const NamedKeys& key : kIgnoredAtAPrompt) {
    const Snapshot before = snapshot(run.screen());
    ASSERT_TRUE(run.enter(key.keys));
    const AssertionResult unchanged = ScreenUnchangedBy(run.screen(), before, key.name);
    EXPECT_TRUE(unchanged);
    all_ignored = all_ignored && unchanged;
  }
  ASSERT_TRUE(all_ignored) << "what they typed would spoil the entry";
  ASSERT_TRUE(tamrel_dialogue(run));
  EXPECT_TRUE(ShowsLinesInOrder(run.screen(), kTamrelDialogue));
  ends_with(run, kCtrlQ, ProcessEnd::exited(0));
}

// A C1 control as a terminal set to send 8-bit controls sends it: one byte
// in Latin-1, its UTF-8 form elsewhere.
std::string c1(const Locale& locale, unsigned char code) {
  if (locale.charset == ScreenCharset::latin1) return std::string(1, static_cast<char>(code));
  return std::string{'\xC2', static_cast<char>(code)};
}

struct LocaleKeys {
  const char* name;  // in failure messages
  std::string (*keys)(const Locale& locale);
};

const LocaleKeys kEightBitKeys[] = {
    {"Up (8-bit CSI A)", [](const Locale& l) { return c1(l, 0x9B) + "A"; }},
    {"Ctrl+Right (8-bit CSI 1 ; 5 C)", [](const Locale& l) { return c1(l, 0x9B) + "1;5C"; }},
    {"F1 (8-bit SS3 P)", [](const Locale& l) { return c1(l, 0x8F) + "P"; }},
    {"a colour reply (8-bit OSC ... ST)", [](const Locale& l) { return c1(l, 0x9D) + "11;rgb:0/0/0" + c1(l, 0x9C); }},
};

// Keys in 8-bit controls mean what their Esc forms mean: none types a byte.
void eight_bit_keys_before_the_entry(const Cell& cell) {
  SCOPED_TRACE(trace(cell, "8-bit control sequences before the first entry"));
  Run run(cell, TAMREL_PATH, kWindowSize);
  ASSERT_TRUE(Settles(run.terminal()));
  for (const LocaleKeys& key : kEightBitKeys) {
    const Snapshot before = snapshot(run.screen());
    ASSERT_TRUE(run.enter(key.keys(*cell.locale)));
    EXPECT_TRUE(ScreenUnchangedBy(run.screen(), before, key.name));
  }
  ASSERT_TRUE(tamrel_dialogue(run));
  EXPECT_TRUE(ShowsLinesInOrder(run.screen(), kTamrelDialogue));
  ends_with(run, kCtrlQ, ProcessEnd::exited(0));
}

bool is_xterm(const Terminal& terminal) { return terminal.term != nullptr && std::string_view(terminal.term) == "xterm"; }

class TamrelEightBitControls : public ::testing::TestWithParam<Cell> {};

TEST_P(TamrelEightBitControls, TakesEachSequenceWhole) { eight_bit_keys_before_the_entry(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Locales, TamrelEightBitControls, ::testing::ValuesIn(cells(is_xterm)), kByCellName);

class TamrelWindowInTerminal : public ::testing::TestWithParam<Cell> {};

TEST_P(TamrelWindowInTerminal, RunsTheDialogueThenClosesOnAltF4) { dialogue_then_alt_f4(GetParam()); }

TEST_P(TamrelWindowInTerminal, IgnoresKeysBeforeTheEntryThenClosesOnCtrlQ) {
  keys_before_the_entry_then_ctrl_q(GetParam());
}

// Closing cuts the read short, as a break does.
TEST_P(TamrelWindowInTerminal, CtrlQAtTheFirstPromptEndsTheRead) {
  key_at_the_first_prompt(GetParam(), kCtrlQ, ProcessEnd::exited(255));
}

INSTANTIATE_TEST_SUITE_P(Matrix, TamrelWindowInTerminal, ::testing::ValuesIn(cells(takes_a_window)), kByCellName);

// --- tamrel on plain streams --------------------------------------------------

// Nothing to close: the program ends with the dialogue.
void plain_dialogue(const Cell& cell) {
  SCOPED_TRACE(trace(cell, "the dialogue on plain streams"));
  Run run(cell, TAMREL_PATH, kWindowSize);
  ASSERT_TRUE(Settles(run.terminal()));
  ASSERT_TRUE(run.enter("100\r"));
  run.terminal().type("10\r");
  const AssertionResult ended = EndsOn(run.terminal(), "the last entry", ProcessEnd::exited(0));
  EXPECT_TRUE(ShowsLinesInOrder(run.screen(), kTamrelDialogue));
  EXPECT_FALSE(run.screen().has_used_alternate_screen()) << run.screen().dump();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(LeavesTheTerminalAsFound(run));
}

class TamrelPlainInTerminal : public ::testing::TestWithParam<Cell> {};

TEST_P(TamrelPlainInTerminal, RunsTheDialogueOnPlainStreams) {
  plain_dialogue(GetParam());
  // The break key is the terminal's, and ends the program as it ends any other.
  key_at_the_first_prompt(GetParam(), kCtrlC, ProcessEnd::signalled(SIGINT));
}

INSTANTIATE_TEST_SUITE_P(Matrix, TamrelPlainInTerminal, ::testing::ValuesIn(cells(takes_no_window)), kByCellName);

// --- quinlar and its final key --------------------------------------------------

// Tall enough that nothing scrolls, so that what the final key shows stays
// on the row under the results, and wide enough for the longest line (89
// characters) to take one row.
constexpr winsize kQuinlarScreen{40, 100, 0, 0};
constexpr std::string_view kQuinlarEntries[] = {"100", "1", "10", "0.1"};

struct FinalKey {
  const char* name;  // in failure messages
  std::string (*keys)(const Locale& locale);
  std::string_view shown;  // on the row under the results
  // Typed with the last entry, before the program asks for the key.
  bool typed_ahead = false;
};

const FinalKey kFinalKeys[] = {
    {"Linux console F1 (ESC [ [ A)", [](const Locale&) { return std::string("\x1b[[A"); }, ""},
    {"Alt+\u00E9 (ESC \u00E9)", [](const Locale& l) { return "\x1b" + std::string(l.e_acute); }, ""},
    {"F1 with a parameter (ESC O 2 P)", [](const Locale&) { return std::string("\x1bO2P"); }, ""},
    {kCtrlLeft.name, [](const Locale&) { return std::string(kCtrlLeft.keys); }, ""},
    {"x", [](const Locale&) { return std::string("x"); }, "x"},
    {"a line break typed ahead (0.1 CR CR)", [](const Locale&) { return std::string("\r"); }, "", true},
};

// Enter or a key without a character shows nothing; the rows further down stay blank.
AssertionResult ShowsUnderTheResults(const VtermScreen& screen, std::string_view shown) {
  const std::optional<ScreenPosition> results = screen.find(kErrorResult);
  if (!results) return AssertionFailure() << "no results on the screen" << screen.dump();
  for (int row = results->row + 1; row < screen.rows(); ++row) {
    const std::string_view expected = row == results->row + 1 ? shown : "";
    if (screen.trimmed_row(row) != expected) {
      return AssertionFailure() << "expected row " << row << " to show \"" << expected << "\", got \""
                                << screen.trimmed_row(row) << '"' << screen.dump();
    }
  }
  return AssertionSuccess();
}

bool in_key_mode(const termios& settings) { return (settings.c_lflag & ICANON) == 0; }

// The dialogue is the same whatever key ends it: it is checked in the first run only.
void final_key_run(const Cell& cell, const FinalKey& key, bool check_the_dialogue) {
  SCOPED_TRACE(trace(cell, std::string("the final key: ") + key.name));
  Run run(cell, QUINLAR_PATH, kQuinlarScreen);
  const std::string keys = key.keys(*cell.locale);
  for (std::size_t i = 0; i < std::size(kQuinlarEntries); ++i) {
    ASSERT_TRUE(Settles(run.terminal()));
    const bool last = i + 1 == std::size(kQuinlarEntries);
    run.terminal().type(std::string(kQuinlarEntries[i]) + "\r" + (last && key.typed_ahead ? keys : ""));
  }
  if (!key.typed_ahead) {
    ASSERT_TRUE(Settles(run.terminal()));
    ASSERT_TRUE(ReachesSettings(run.terminal().pty(), "key mode (ICANON off)", in_key_mode));
    run.terminal().type(keys);
  }
  const AssertionResult ended = EndsOn(run.terminal(), key.name, ProcessEnd::exited(0));
  if (check_the_dialogue) {
    EXPECT_TRUE(ShowsLinesInOrder(run.screen(), kQuinlarDialogue));
  }
  ASSERT_TRUE(ended);
  EXPECT_TRUE(ShowsUnderTheResults(run.screen(), key.shown));
  EXPECT_EQ(run.terminal().pty().unread_input(), 0u) << "left in the terminal's input for the shell to read";
  EXPECT_TRUE(LeavesTheTerminalAsFound(run));
}

class QuinlarInTerminal : public ::testing::TestWithParam<Cell> {};

TEST_P(QuinlarInTerminal, RunsTheDialogueAndTakesOneWholeFinalKey) {
  for (const FinalKey& key : kFinalKeys) final_key_run(GetParam(), key, &key == &kFinalKeys[0]);
}

INSTANTIATE_TEST_SUITE_P(Matrix, QuinlarInTerminal, ::testing::ValuesIn(cells(any)), kByCellName);

// 8-bit control sequences, and the replies a terminal sends unasked (as
// strings, to their terminator), end the wait as one key without a
// character, with nothing left for the shell.
const FinalKey kEightBitFinalKeys[] = {
    {"Up (8-bit CSI A)", [](const Locale& l) { return c1(l, 0x9B) + "A"; }, ""},
    {"F1 (8-bit SS3 P)", [](const Locale& l) { return c1(l, 0x8F) + "P"; }, ""},
    {"a status reply (DCS ... ESC \\)", [](const Locale&) { return std::string("\x1bP1$r0m\x1b\\"); }, ""},
    {"a colour reply (OSC ... BEL)", [](const Locale&) { return std::string("\x1b]11;rgb:0000/0000/0000\x07"); }, ""},
    {"a colour reply (8-bit OSC ... ST)",
     [](const Locale& l) { return c1(l, 0x9D) + "10;rgb:ffff/ffff/ffff" + c1(l, 0x9C); }, ""},
};

class QuinlarEightBitControls : public ::testing::TestWithParam<Cell> {};

TEST_P(QuinlarEightBitControls, TakesEachSequenceWholeAsTheFinalKey) {
  for (const FinalKey& key : kEightBitFinalKeys) final_key_run(GetParam(), key, false);
}

INSTANTIATE_TEST_SUITE_P(Locales, QuinlarEightBitControls, ::testing::ValuesIn(cells(is_xterm)), kByCellName);

}  // namespace
