/*
 * Reads the emulated screen back into text and structures that the tests can compare, and builds
 * the terminal descriptions and locales the program is started with. The expected side comes from
 * window_lines as plain strings; the shown side comes from VtermScreen cell by cell, so both are
 * split into single characters before WindowShows compares them. Message boxes are recognised by
 * their drawn border alone, and the checks on caption, text, icon and button work on what
 * find_message_box returns. The checks hand back an AssertionResult, with a dump of the screen in
 * its failure text, and leave it to the calling test to stop or go on. They read the screen as it
 * is at the call and wait for nothing, so the session has to have settled first.
 */
#include "terminal/tamrel_screen.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tamrel_screen {
namespace {

// The cells' characters as one text, trailing blanks dropped.
std::string joined(const std::vector<std::string>& cells) {
  std::string text;
  for (const std::string& c : cells) text += c;
  // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased. The other trims here rely on the same wrap.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What a row of a box shows from `from`, trailing blanks dropped.
std::string box_text(const VtermScreen& screen, ScreenPosition from, int width) {
  std::string text = screen.text(from, width);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Descriptions that ncurses accepts although the window cannot be drawn
// with them.
void compile_unusable_terminals(const std::string& dir) {
  const std::string source = dir + "/unusable.src";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before tic reads it. The doubled backslashes leave \E, \r and \n for tic to interpret.
  std::ofstream(source) << "no-clear|addresses the cursor but cannot clear, am, cols#80, lines#24,\n"
                           "\tcr=\\r, ind=\\n, cup=\\E[%i%p1%d;%p2%dH,\n"
                           "no-cup|clears but cannot address the cursor, am, cols#80, lines#24,\n"
                           "\tcr=\\r, ind=\\n, clear=\\E[H\\E[J,\n"
                           "printer|hard copy with cursor motions, hc, cols#80, lines#24,\n"
                           "\tcr=\\r, ind=\\n, clear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH,\n"
                           "generic|a generic type, gn, cols#80, lines#24,\n"
                           "\tcr=\\r, ind=\\n, clear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH,\n";
  // With -o the compiled entries go under `dir` and not into a terminfo database of the machine or
  // the user; 2>&1 puts tic's complaints in the test's own output.
  const std::string command = "tic -o '" + dir + "' '" + source + "' 2>&1";
  // An EXPECT records the failure and lets the directory be handed out all the same; the command
  // in the message can be run again by hand.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Locales the machine need not have generated, built from glibc's sources
// for LOCPATH.
void build_test_locales(const std::string& dir) {
  // Each entry is a printf format whose one %s takes the directory. The quotes around the path
  // belong to the shell command.
  for (const char* definition :
       {"-i en_US -f ISO-8859-1 '%s/en_US.ISO-8859-1'", "-i ru_RU -f KOI8-R '%s/ru_RU.KOI8-R'"}) {
    char command[512];
    std::snprintf(command, sizeof command, definition, dir.c_str());
    const std::string line = std::string("localedef ") + command + " 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line << " (the locales package has the sources)";
  }
}

}  // namespace

// The first of `rows` lands at index kBanner.size() + 2, below the two empty lines.
std::vector<std::string> window_lines(const std::vector<std::string>& rows) {
  std::vector<std::string> lines = kBanner;
  lines.insert(lines.end(), {"", ""});
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

// Adds five lines: H100, VSF, S, an empty one, and the weight with its unit. Empty lines between
// the last entry and the results are not added here; they have to be at the end of `rows`, as the
// two in kCommaRows are.
std::vector<std::string> window_lines(const std::vector<std::string>& rows, const Results& results) {
  std::vector<std::string> lines = window_lines(rows);
  using namespace dialogue_text;
  lines.insert(lines.end(),
               {std::string(kH100Label) + std::string(results[0]), std::string(kVsfLabel) + std::string(results[1]),
                std::string(kSLabel) + std::string(results[2]), "",
                std::string(kWeightLabel) + std::string(results[3]) + std::string(kWeightUnit)});
  return lines;
}

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte of the form 10xxxxxx continues the character before it, any other byte starts a new
    // one: "3º" is 33 C2 BA and gives "3" and "º", because BA & C0 is 80. The test for an empty
    // result keeps back() valid when the text begins with a continuation byte.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || result.empty()) result.emplace_back();
    result.back() += text[i];
  }
  return result;
}

AssertionResult WindowShows(const VtermScreen& screen, const std::vector<std::string>& lines,
                            std::optional<ScreenArea> hidden) {
  std::ostringstream differences;
  for (int row = kFirstWindowRow; row < screen.rows(); ++row) {
    const std::size_t index = static_cast<std::size_t>(row - kFirstWindowRow);
    // Rows below the last expected line must be blank, so anything drawn too early or left over
    // there is a difference.
    std::vector<std::string> expected = characters(index < lines.size() ? lines[index] : "");
    std::vector<std::string> shown;
    for (int column = 0; column < screen.columns(); ++column) shown.push_back(screen.cell({row, column}).text);
    // Pads the line to the screen's width with blanks, and cuts off what would not fit in the
    // columns.
    expected.resize(shown.size(), " ");
    for (int column = 0; column < screen.columns(); ++column) {
      // A hidden cell is expected to show whatever it shows, so it can never count as a
      // difference.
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

AssertionResult TitleBarShows(const VtermScreen& screen, const std::string& title) {
  const std::string bar = screen.row_text(0);
  const auto failure = [&] {
    return AssertionFailure() << "expected the title bar to show \"" << title << "\" and \"" << kCloseHint
                              << "\" at its right end" << screen.dump();
  };
  if (!bar.starts_with(' ') || !bar.ends_with(kCloseHint)) return failure();
  // The length cannot wrap below zero: the bar begins with a blank and the hint with "C", so a bar
  // that passed both checks is at least one byte longer than the hint.
  std::string shown = bar.substr(1, bar.size() - 1 - kCloseHint.size());
  shown.erase(shown.find_last_not_of(' ') + 1);
  if (shown == title) return AssertionSuccess();
  const std::size_t ellipsis = shown.find("\u2026");
  if (ellipsis == std::string::npos) return failure();
  const std::string head = shown.substr(0, ellipsis);
  const std::string tail = shown.substr(ellipsis + std::string_view("\u2026").size());
  // Head and tail together must be shorter than the title, so the ellipsis replaces at least one
  // byte and the two do not overlap. For "/opt/build/tamrel", "/opt…amrel" passes with 4 + 5 < 17
  // bytes.
  const bool shortened = !head.empty() && !tail.empty() && head.size() + tail.size() < title.size() &&
                         title.starts_with(head) && title.ends_with(tail);
  return shortened ? AssertionSuccess() : failure();
}

// The terminal's own title has to match in full; a shortened form is accepted in the title bar
// alone.
AssertionResult TitleIs(const VtermScreen& screen, const std::string& title) {
  if (screen.title() != title) {
    return AssertionFailure() << "expected the terminal's title \"" << title << "\", got \"" << screen.title() << '"';
  }
  return TitleBarShows(screen, title);
}

std::optional<MessageBox> find_message_box(const VtermScreen& screen) {
  const std::optional<ScreenPosition> corner = screen.find("\u250C");
  if (!corner) return std::nullopt;
  const auto at = [&](int row, int column) { return screen.cell({row, column}).text; };
  const int top = corner->row;
  const int left = corner->column;
  // The top edge is searched for its right corner without checking the cells between, since the
  // caption stands there.
  int right = left + 1;
  while (right < screen.columns() && at(top, right) != "\u2510") ++right;
  int bottom = top + 1;
  while (bottom < screen.rows() && at(bottom, left) == "\u2502") ++bottom;
  // A search that ran to the edge of the screen found no end of the box. This has to come before
  // the corners are read, which would otherwise lie outside the screen.
  if (right == screen.columns() || bottom == screen.rows()) return std::nullopt;
  if (at(bottom, left) != "\u2514" || at(bottom, right) != "\u2518") return std::nullopt;
  // The left side was checked by the search for the bottom, so the right side and the bottom edge
  // remain. A half-drawn or partly overwritten border is no box.
  for (int row = top + 1; row < bottom; ++row) {
    if (at(row, right) != "\u2502") return std::nullopt;
  }
  for (int column = left + 1; column < right; ++column) {
    if (at(bottom, column) != "\u2500") return std::nullopt;
  }
  MessageBox box{{{top, left}, {bottom, right}}, {}, {}};
  // Line characters are taken off both ends, three bytes at a time, then the blanks: "── tamrel
  // ──" becomes " tamrel " and then "tamrel".
  std::string border = screen.text({top, left + 1}, right - left - 1);
  const std::string_view line = "\u2500";
  while (border.starts_with(line)) border.erase(0, line.size());
  while (border.ends_with(line)) border.erase(border.size() - line.size());
  // In a border without a caption find_first_not_of gives npos; the minimum turns it into the
  // size, for which substr returns an empty string instead of throwing.
  box.caption = border.substr(std::min(border.find_first_not_of(' '), border.size()));
  box.caption.erase(box.caption.find_last_not_of(' ') + 1);
  for (int row = top + 1; row < bottom; ++row) box.lines.push_back(box_text(screen, {row, left + 1}, right - left - 1));
  return box;
}

bool has_stop_icon(const VtermScreen& screen, const MessageBox& box) {
  for (int row = box.area.top_left.row; row <= box.area.bottom_right.row; ++row) {
    for (int column = box.area.top_left.column; column <= box.area.bottom_right.column; ++column) {
      const ScreenCell cell = screen.cell({row, column});
      // Glyph and background must meet in one cell; the glyph in another colour, or red elsewhere
      // in the box, does not count.
      if (cell.text == kStopGlyph && cell.look.background == kRed) return true;
    }
  }
  return false;
}

// The text has to stand within one row; a message wrapped over two rows is not found.
bool has_line_with(const MessageBox& box, std::string_view text) {
  return std::any_of(box.lines.begin(), box.lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

AssertionResult ShowsMessageBox(const VtermScreen& screen, std::string_view caption, std::string_view text,
                                MessageBox* found) {
  const std::optional<MessageBox> box = find_message_box(screen);
  if (!box) return AssertionFailure() << "no message box on the screen" << screen.dump();
  if (box->caption != caption || !has_line_with(*box, text) || !has_line_with(*box, kOkButton) ||
      !has_stop_icon(screen, *box)) {
    return AssertionFailure() << "expected a message box \"" << caption << "\" saying \"" << text
                              << "\" with the stop icon (" << kStopGlyph << " on red) and " << kOkButton
                              << screen.dump();
  }
  // Written on success alone, so after a failure the caller's box is unchanged.
  if (found != nullptr) *found = *box;
  return AssertionSuccess();
}

AssertionResult ShowsNoMessageBox(const VtermScreen& screen) {
  // The button is looked for separately because remains of a box with a broken border are not
  // found as a box.
  if (!find_message_box(screen) && !screen.shows(kOkButton)) return AssertionSuccess();
  return AssertionFailure() << "a message box is still on the screen" << screen.dump();
}

ScreenPosition middle_of(const VtermScreen& screen, std::string_view text) {
  const ScreenPosition at = screen.find(text).value_or(ScreenPosition{-1, -1});
  // For "[  OK  ]", eight characters, this is the column of the "K", four from the start. If the
  // text is not shown the row stays -1, which is off the screen.
  return {at.row, at.column + static_cast<int>(characters(text).size()) / 2};
}

std::vector<std::string> all_rows(const VtermScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen.rows(); ++row) rows.push_back(screen.row_text(row));
  return rows;
}

// canonical throws if the path does not exist.
std::string program_title(const std::string& path) { return std::filesystem::canonical(path).string(); }

std::string inactive(const std::string& title) { return "(Inactive " + title + ")"; }

pty_harness::UniqueFd open_terminal_of(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/0";
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process, and
  // O_CLOEXEC keeps the descriptor out of programs started later.
  return pty_harness::UniqueFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
}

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
  // Runs to the longer of the two, so rows gained or lost after a change of size are listed
  // against "(none)".
  for (std::size_t row = 0; row < std::max(shown.size(), expected.size()); ++row) {
    const std::string was = row < expected.size() ? expected[row] : "(none)";
    const std::string now = row < shown.size() ? shown[row] : "(none)";
    if (was != now) failure << "  row " << row << " was \"" << was << "\", now \"" << now << "\"\n";
  }
  return failure << screen.dump();
}

std::vector<std::string> environment_with_term(const std::string& term) {
  return {"TERM=" + term, "LANG=C.UTF-8", "ESCDELAY=10"};
}

const std::string& test_terminfo_directory() {
  // Initialised once, by the first caller: a failure of tic counts against that test, and later
  // tests get the same directory. The returned reference stays valid until the statics are
  // destroyed at exit.
  static const ScratchDirectory directory("terminfo", compile_unusable_terminals);
  return directory.path();
}

const std::string& test_locale_directory() {
  static const ScratchDirectory directory("locales", build_test_locales);
  return directory.path();
}

}  // namespace tamrel_screen
