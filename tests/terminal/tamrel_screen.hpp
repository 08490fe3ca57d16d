// tamrel in a terminal, read back from an emulated screen: what the tests
// of tamrel_*_test.cpp share. The window's expected lines, the readers of
// the screen (the window's rows, the title bar, a message box), the fixture
// that starts the program, and the environments it is started in.
#pragma once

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

#include "support/dialogue_text.hpp"
#include "terminal/pty_assertions.hpp"
#include "terminal/screen_assertions.hpp"
#include "terminal/screen_session.hpp"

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
inline std::vector<std::string> window_lines(const std::vector<std::string>& rows) {
  std::vector<std::string> lines = kBanner;
  lines.insert(lines.end(), {"", ""});
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

inline std::vector<std::string> window_lines(const std::vector<std::string>& rows, const Results& results) {
  std::vector<std::string> lines = window_lines(rows);
  using namespace dialogue_text;
  lines.insert(lines.end(), {std::string(kH100Label) + std::string(results[0]),
                             std::string(kVsfLabel) + std::string(results[1]),
                             std::string(kSLabel) + std::string(results[2]), "",
                             std::string(kWeightLabel) + std::string(results[3]) + std::string(kWeightUnit)});
  return lines;
}

// --- reading the screen ------------------------------------------------------

inline std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || result.empty()) result.emplace_back();
    result.back() += text[i];
  }
  return result;
}

inline std::string joined(const std::vector<std::string>& cells) {
  std::string text;
  for (const std::string& c : cells) text += c;
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The window's rows as the screen shows them against the expected lines
// (trailing blanks aside), leaving out what is `hidden` (covered by a box).
inline AssertionResult WindowShows(const VtermScreen& screen, const std::vector<std::string>& lines,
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
inline AssertionResult TitleBarShows(const VtermScreen& screen, const std::string& title) {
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
inline AssertionResult TitleIs(const VtermScreen& screen, const std::string& title) {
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

inline std::string box_text(const VtermScreen& screen, ScreenPosition from, int width) {
  std::string text = screen.text(from, width);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A rectangle drawn with line characters, the caption in its top border.
inline std::optional<MessageBox> find_message_box(const VtermScreen& screen) {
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

inline constexpr int kRed = 1;  // palette index
inline constexpr std::string_view kStopGlyph = "\u2716";
inline constexpr std::string_view kOkButton = "[  OK  ]";

inline bool has_stop_icon(const VtermScreen& screen, const MessageBox& box) {
  for (int row = box.area.top_left.row; row <= box.area.bottom_right.row; ++row) {
    for (int column = box.area.top_left.column; column <= box.area.bottom_right.column; ++column) {
      const ScreenCell cell = screen.cell({row, column});
      if (cell.text == kStopGlyph && cell.look.background == kRed) return true;
    }
  }
  return false;
}

inline bool has_line_with(const MessageBox& box, std::string_view text) {
  return std::any_of(box.lines.begin(), box.lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A box with its caption, the text, the stop icon and the OK button.
inline AssertionResult ShowsMessageBox(const VtermScreen& screen, std::string_view caption, std::string_view text,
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

inline AssertionResult ShowsNoMessageBox(const VtermScreen& screen) {
  if (!find_message_box(screen) && !screen.shows(kOkButton)) return AssertionSuccess();
  return AssertionFailure() << "a message box is still on the screen" << screen.dump();
}

inline ScreenPosition middle_of(const VtermScreen& screen, std::string_view text) {
  const ScreenPosition at = screen.find(text).value_or(ScreenPosition{-1, -1});
  return {at.row, at.column + static_cast<int>(characters(text).size()) / 2};
}

inline std::vector<std::string> all_rows(const VtermScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen.rows(); ++row) rows.push_back(screen.row_text(row));
  return rows;
}

// --- the program at a terminal ----------------------------------------------

// The title the program gives its window: its own file, links resolved.
inline std::string program_title(const std::string& path) { return std::filesystem::canonical(path).string(); }
inline std::string inactive(const std::string& title) { return "(Inactive " + title + ")"; }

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
inline pty_harness::UniqueFd open_terminal_of(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/0";
  return pty_harness::UniqueFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
}

// What the screen shows, row by row, trailing blanks dropped.
inline std::vector<std::string> trimmed_rows(const VtermScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen.rows(); ++row) rows.push_back(screen.trimmed_row(row));
  return rows;
}

inline AssertionResult SameRows(const std::vector<std::string>& expected, const VtermScreen& screen) {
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

inline std::vector<std::string> environment_with_term(const std::string& term) {
  return {"TERM=" + term, "LANG=C.UTF-8", "ESCDELAY=10"};
}

// Descriptions that ncurses accepts although the window cannot be drawn
// with them.
inline void compile_unusable_terminals(const std::string& dir) {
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

inline const std::string& test_terminfo_directory() {
  static const ScratchDirectory directory("terminfo", compile_unusable_terminals);
  return directory.path();
}

// Locales the machine need not have generated, built from glibc's sources
// for LOCPATH.
inline void build_test_locales(const std::string& dir) {
  for (const char* definition :
       {"-i en_US -f ISO-8859-1 '%s/en_US.ISO-8859-1'", "-i ru_RU -f KOI8-R '%s/ru_RU.KOI8-R'"}) {
    char command[512];
    std::snprintf(command, sizeof command, definition, dir.c_str());
    const std::string line = std::string("localedef ") + command + " 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line << " (the locales package has the sources)";
  }
}

inline const std::string& test_locale_directory() {
  static const ScratchDirectory directory("locales", build_test_locales);
  return directory.path();
}

}  // namespace tamrel_screen
