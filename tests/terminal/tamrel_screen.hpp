// tamrel in a terminal, read back from an emulated screen: what the tests
// of tamrel_*_test.cpp share. The window's expected lines, the readers of
// the screen (the window's rows, the title bar, a message box), the fixture
// that starts the program, and the environments it is started in.
#pragma once

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/dialogue_text.hpp"
#include "terminal/pty_assertions.hpp"
#include "terminal/screen_assertions.hpp"
#include "terminal/screen_session.hpp"
#include "terminal/vterm_screen.hpp"

namespace tamrel_screen {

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
inline constexpr winsize kWholeWindow{26, 80, 0, 0};
inline constexpr int kFirstWindowRow = 1;  // on screen, under the title bar

inline constexpr std::string_view kCloseHint = "Ctrl+Q close [X]";

inline const std::vector<std::string> kBanner(dialogue_text::kTamrelBanner.begin(), dialogue_text::kTamrelBanner.end());
// º is U+00BA on screen.
inline const std::string kPrompt100(dialogue_text::kViscosityPrompt100);
inline const std::string kPrompt210(dialogue_text::kViscosityPrompt210);
inline const std::string kSampleWeightLine =
    std::string(dialogue_text::kWeightLabel) + "477.951080" + std::string(dialogue_text::kWeightUnit);

// H100, VSF, S and the molecular weight, as displayed.
using Results = std::array<std::string_view, 4>;
inline constexpr Results kSampleResults = {"416.386597", "252.944092", "0.625440", "477.951080"};
inline constexpr Results kNoResults = {"-NAN", "-NAN", "-NAN", "-NAN"};
inline constexpr std::string_view kDomainError = "log10: DOMAIN error";

// "3,5" at the first prompt: 3, then the second read fails at the comma.
inline const std::vector<std::string> kCommaRows = {kPrompt100, "3,5", kPrompt210, "", ""};
inline constexpr Results kCommaResults = {"-67.579422", "-NAN", "-NAN", "-NAN"};

// What the window shows from its top row down, the banner and the two
// empty lines under it first; `rows` starts with the first prompt.
std::vector<std::string> window_lines(const std::vector<std::string>& rows);
// The same with the results under the rows.
std::vector<std::string> window_lines(const std::vector<std::string>& rows, const Results& results);

// --- reading the screen ------------------------------------------------------

// The UTF-8 text's characters, one string each.
std::vector<std::string> characters(std::string_view text);

// The window's rows as the screen shows them against the expected lines
// (trailing blanks aside), leaving out what is `hidden` (covered by a box).
AssertionResult WindowShows(const VtermScreen& screen, const std::vector<std::string>& lines,
                            std::optional<ScreenArea> hidden = std::nullopt);

// The title from the second column on, shortened in the middle with "…"
// when it does not fit, and the close hint at the right end of the bar.
AssertionResult TitleBarShows(const VtermScreen& screen, const std::string& title);

// Both the terminal's title and the title bar.
AssertionResult TitleIs(const VtermScreen& screen, const std::string& title);

struct MessageBox {
  ScreenArea area;  // its border included
  std::string caption;
  std::vector<std::string> lines;  // inside the border, trailing blanks dropped
};

// A rectangle drawn with line characters, the caption in its top border.
std::optional<MessageBox> find_message_box(const VtermScreen& screen);

inline constexpr int kRed = 1;  // palette index
inline constexpr std::string_view kStopGlyph = "\u2716";
inline constexpr std::string_view kOkButton = "[  OK  ]";

// The stop glyph on red somewhere in the box.
bool has_stop_icon(const VtermScreen& screen, const MessageBox& box);
// A line of the box holds `text`.
bool has_line_with(const MessageBox& box, std::string_view text);

// A box with its caption, the text, the stop icon and the OK button.
AssertionResult ShowsMessageBox(const VtermScreen& screen, std::string_view caption, std::string_view text,
                                MessageBox* found = nullptr);

AssertionResult ShowsNoMessageBox(const VtermScreen& screen);

// Where a click on `text` lands: its middle character.
ScreenPosition middle_of(const VtermScreen& screen, std::string_view text);

// Every row of the screen, trailing blanks kept.
std::vector<std::string> all_rows(const VtermScreen& screen);

// --- the program at a terminal ----------------------------------------------

// The title the program gives its window: its own file, links resolved.
std::string program_title(const std::string& path);
// The title once the window no longer reads.
std::string inactive(const std::string& title);

enum class WindowState { reading, inactive, message_box };

inline const std::vector<std::string> kXtermEnvironment = {"TERM=xterm-256color", "LANG=C.UTF-8", "ESCDELAY=10"};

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
  void start_as_job(Job job, const winsize& size = kWholeWindow) {
    start_in(kXtermEnvironment, size, TAMREL_PATH, job);
  }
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

// The program's terminal opened again from here, for what the harness has
// no call for: stopping and starting its output.
pty_harness::UniqueFd open_terminal_of(pid_t pid);

// What the screen shows, row by row, trailing blanks dropped.
std::vector<std::string> trimmed_rows(const VtermScreen& screen);
// The screen's rows, trailing blanks dropped, against those it showed before.
AssertionResult SameRows(const std::vector<std::string>& expected, const VtermScreen& screen);

// --- the environments the program is started in ----------------------------------

// As kXtermEnvironment, with another TERM.
std::vector<std::string> environment_with_term(const std::string& term);

// A terminfo directory (for TERMINFO) of descriptions that ncurses accepts
// although the window cannot be drawn with them: no-clear, no-cup, printer
// and generic. Made on first use, removed when the test program ends.
const std::string& test_terminfo_directory();

// A locale directory (for LOCPATH) with en_US.ISO-8859-1 and ru_RU.KOI8-R,
// which the machine need not have generated. Made on first use, removed
// when the test program ends.
const std::string& test_locale_directory();

}  // namespace tamrel_screen
