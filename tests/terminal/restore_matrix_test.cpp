// The terminal given back as it was found, whichever way a program ends and
// wherever it was waiting then: every cell of a matrix of waits (each
// prompt, the final key, a message box, the inactive window) by ways of
// ending (SIGINT, SIGTERM, SIGHUP, the floating-point stop), one case per
// cell. Where a signal leaves the program running, the cell notes what it
// did and ends the program with SIGTERM, so that every path ends in a
// restore. The matrix is printed once the cases have run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "support/dialogue_text.hpp"
#include "terminal/pty_assertions.hpp"
#include "terminal/pty_session.hpp"
#include "terminal/screen_assertions.hpp"
#include "terminal/screen_session.hpp"
#include "terminal/vterm_screen.hpp"

namespace {

using pty_harness::ProcessEnd;
using pty_harness::ReachesSettings;
using pty_harness::SameSettings;
using pty_harness::ScreenSession;
using pty_harness::ScreenShows;
using pty_harness::Settles;
using pty_harness::Shows;
using pty_harness::VtermScreen;
using pty_harness::WaitsForInput;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// --- the programs ------------------------------------------------------------

struct Program {
  const char* path;
  std::vector<std::string> environment;
  winsize size;
  bool draws_a_window;  // on the alternate screen, which it has to leave
};

const Program kQuinlar{QUINLAR_PATH, {"LANG=C.UTF-8", "TERM=xterm"}, {24, 80, 0, 0}, false};
// The title bar and the 25 rows of the window under it.
const Program kTamrel{TAMREL_PATH, {"TERM=xterm-256color", "LANG=C.UTF-8", "ESCDELAY=10"}, {26, 80, 0, 0}, true};
const Program kDirectHCall{DIRECT_H_CALL_PATH, kTamrel.environment, kTamrel.size, true};

// --- quinlar's waits ---------------------------------------------------------

// As a UTF-8 terminal shows them: º is C2 BA, and each line break shows
// once, as CR LF.
const std::string kQuinlarPrompts[] = {
    std::string(dialogue_text::kViscosityPrompt100) + "\r\n",
    std::string(dialogue_text::kErrorPrompt100) + "\r\n",
    std::string(dialogue_text::kViscosityPrompt210) + "\r\n",
    std::string(dialogue_text::kErrorPrompt210) + "\r\n",
};
// The last of them brings about the floating-point stop.
constexpr std::string_view kQuinlarStopEntries[] = {"100", "1e38", "10", "0"};
constexpr std::string_view kQuinlarSampleEntries[] = {"100", "1", "10", "0.1"};
const std::string kQuinlarSampleLastLine =
    std::string(dialogue_text::kWeightErrorLabel) + "8.871104" + std::string(dialogue_text::kWeightUnit) + "\r\n";

// Each prompt is answered once it is shown and read, up to the one wanted.
template <std::size_t N>
AssertionResult quinlar_at_prompt(ScreenSession& t, const std::string_view (&entries)[N], std::size_t index) {
  for (std::size_t i = 0;; ++i) {
    if (AssertionResult shown = Shows(t.pty(), kQuinlarPrompts[i]); !shown) return shown;
    if (AssertionResult waiting = WaitsForInput(t.pty()); !waiting) return waiting;
    if (i == index) return AssertionSuccess();
    t.type(std::string(entries[i]) + "\r");
  }
}

AssertionResult quinlar_at_final_key(ScreenSession& t) {
  if (AssertionResult last = quinlar_at_prompt(t, kQuinlarSampleEntries, 3); !last) return last;
  t.type(std::string(kQuinlarSampleEntries[3]) + "\r");
  if (AssertionResult results = Shows(t.pty(), kQuinlarSampleLastLine); !results) return results;
  if (AssertionResult mode = ReachesSettings(t.pty(), "key mode (ICANON off)",
                                             [](const termios& s) { return (s.c_lflag & ICANON) == 0; });
      !mode) {
    return mode;
  }
  return WaitsForInput(t.pty());
}

// --- tamrel's and direct_h_call's waits ----------------------------------------

// º is U+00BA on screen.
const std::string kTamrelPrompt100(dialogue_text::kViscosityPrompt100);
const std::string kTamrelPrompt210(dialogue_text::kViscosityPrompt210);
const std::string kTamrelSampleWeightLine =
    std::string(dialogue_text::kWeightLabel) + "477.951080" + std::string(dialogue_text::kWeightUnit);

bool shows_inactive_title(const VtermScreen& screen) { return screen.title().starts_with("(Inactive "); }

AssertionResult shown_and_settled(ScreenSession& t, std::string_view text) {
  if (AssertionResult shown = ScreenShows(t, text); !shown) return shown;
  return Settles(t);
}

AssertionResult tamrel_at_first_prompt(ScreenSession& t) { return shown_and_settled(t, kTamrelPrompt100); }

// Zero at 100 °F: the DOMAIN box comes once both entries are in.
AssertionResult tamrel_at_second_prompt(ScreenSession& t) {
  if (AssertionResult first = tamrel_at_first_prompt(t); !first) return first;
  t.type("0\r");
  return shown_and_settled(t, kTamrelPrompt210);
}

AssertionResult tamrel_at_message_box(ScreenSession& t) {
  if (AssertionResult second = tamrel_at_second_prompt(t); !second) return second;
  t.type("10\r");
  return shown_and_settled(t, "log10: DOMAIN error");
}

// The results of a complete run, under the inactive title.
AssertionResult tamrel_inactive(ScreenSession& t) {
  if (AssertionResult first = tamrel_at_first_prompt(t); !first) return first;
  t.type("100\r");
  if (AssertionResult second = shown_and_settled(t, kTamrelPrompt210); !second) return second;
  t.type("10\r");
  if (AssertionResult results = ScreenShows(t, "the results under the inactive title",
                                            [](const VtermScreen& screen) {
                                              return screen.shows(kTamrelSampleWeightLine) &&
                                                     shows_inactive_title(screen);
                                            });
      !results) {
    return results;
  }
  return Settles(t);
}

AssertionResult direct_h_call_at_first_box(ScreenSession& t) { return shown_and_settled(t, "log10: SING error"); }

// --- the matrix ----------------------------------------------------------------

struct Wait {
  const char* name;   // in the names of the cases
  const char* label;  // in the printed matrix
  const Program* program;
  AssertionResult (*reach)(ScreenSession&);
  // Brings about the floating-point stop from this wait, where it can happen.
  AssertionResult (*floating_point_stop)(ScreenSession&);
};

const Wait kQuinlarPrompt1{"Quinlar_Prompt1", "quinlar, prompt 1", &kQuinlar,
                           [](ScreenSession& t) { return quinlar_at_prompt(t, kQuinlarStopEntries, 0); }, nullptr};
const Wait kQuinlarPrompt2{"Quinlar_Prompt2", "quinlar, prompt 2", &kQuinlar,
                           [](ScreenSession& t) { return quinlar_at_prompt(t, kQuinlarStopEntries, 1); }, nullptr};
const Wait kQuinlarPrompt3{"Quinlar_Prompt3", "quinlar, prompt 3", &kQuinlar,
                           [](ScreenSession& t) { return quinlar_at_prompt(t, kQuinlarStopEntries, 2); }, nullptr};
const Wait kQuinlarPrompt4{"Quinlar_Prompt4", "quinlar, prompt 4", &kQuinlar,
                           [](ScreenSession& t) { return quinlar_at_prompt(t, kQuinlarStopEntries, 3); },
                           [](ScreenSession& t) {
                             t.type(std::string(kQuinlarStopEntries[3]) + "\r");
                             return AssertionSuccess();
                           }};
const Wait kQuinlarFinalKey{"Quinlar_FinalKey", "quinlar, final key", &kQuinlar, quinlar_at_final_key, nullptr};
const Wait kTamrelPrompt1{"Tamrel_Prompt1", "tamrel, prompt 1", &kTamrel, tamrel_at_first_prompt, nullptr};
const Wait kTamrelPrompt2{"Tamrel_Prompt2", "tamrel, prompt 2", &kTamrel, tamrel_at_second_prompt, nullptr};
const Wait kTamrelMessageBox{"Tamrel_MessageBox", "tamrel, message box", &kTamrel, tamrel_at_message_box, nullptr};
const Wait kTamrelInactive{"Tamrel_Inactive", "tamrel, inactive", &kTamrel, tamrel_inactive, nullptr};
// Confirming its first box leads to the stop's own box; confirming that ends the program.
const Wait kDirectHCallMessageBox{"DirectHCall_MessageBox", "direct_h_call, message box", &kDirectHCall,
                                  direct_h_call_at_first_box, [](ScreenSession& t) {
                                    t.type("\r");
                                    if (AssertionResult stop = shown_and_settled(t, "Floating Point: Overflow");
                                        !stop) {
                                      return stop;
                                    }
                                    t.type("\r");
                                    return AssertionSuccess();
                                  }};

// The rows of the printed matrix, in order.
const Wait* const kWaits[] = {&kQuinlarPrompt1, &kQuinlarPrompt2,   &kQuinlarPrompt3, &kQuinlarPrompt4,
                              &kQuinlarFinalKey, &kTamrelPrompt1,   &kTamrelPrompt2,  &kTamrelMessageBox,
                              &kTamrelInactive, &kDirectHCallMessageBox};

enum class Ending {
  sigint, sigterm, sighup, floating_point_stop,
  sigpipe, sigusr1, sigusr2, sigalrm, sigxcpu, sigvtalrm, sigprof,
};

struct Column {
  Ending ending;
  const char* name;     // in the names of the cases
  const char* heading;  // in the printed matrix
  int signal_number;    // 0 for the floating-point stop
};

constexpr Column kColumns[] = {
    {Ending::sigint, "SIGINT", "SIGINT", SIGINT},
    {Ending::sigterm, "SIGTERM", "SIGTERM", SIGTERM},
    {Ending::sighup, "SIGHUP", "SIGHUP", SIGHUP},
    {Ending::floating_point_stop, "FPStop", "FP stop", 0},
    {Ending::sigpipe, "SIGPIPE", "SIGPIPE", SIGPIPE},
    {Ending::sigusr1, "SIGUSR1", "SIGUSR1", SIGUSR1},
    {Ending::sigusr2, "SIGUSR2", "SIGUSR2", SIGUSR2},
    {Ending::sigalrm, "SIGALRM", "SIGALRM", SIGALRM},
    {Ending::sigxcpu, "SIGXCPU", "SIGXCPU", SIGXCPU},
    {Ending::sigvtalrm, "SIGVTALRM", "SIGVTALRM", SIGVTALRM},
    {Ending::sigprof, "SIGPROF", "SIGPROF", SIGPROF},
};

const Column& column(Ending ending) {
  return *std::find_if(std::begin(kColumns), std::end(kColumns), [&](const Column& c) { return c.ending == ending; });
}

// What a signal leaves where it does not end the program; SIGTERM then ends it.
enum class Leaves { nothing_running, an_inactive_window, the_screen_as_it_was };

const char* describe(Leaves leaves) {
  switch (leaves) {
    case Leaves::nothing_running: return "ended";
    case Leaves::an_inactive_window: return "went inactive";
    case Leaves::the_screen_as_it_was: return "no change";
  }
  return "?";
}

struct Cell {
  const Wait* wait;
  Ending ending;
  Leaves leaves;
  ProcessEnd end;  // in the end, after the SIGTERM where one follows
};

std::string cell_name(const Cell& cell) { return std::string(cell.wait->name) + "_" + column(cell.ending).name; }
void PrintTo(const Cell& cell, std::ostream* os) { *os << cell_name(cell); }

constexpr Leaves kEnds = Leaves::nothing_running;
constexpr ProcessEnd by_signal(int signal_number) { return ProcessEnd::signalled(signal_number); }
constexpr ProcessEnd with_status(int status) { return ProcessEnd::exited(status); }

// Cells missing here cannot happen: the floating-point stop comes from one
// entry, and tamrel's entries cannot bring it about.
const Cell kCells[] = {
    // quinlar ends by the signal's default action once it has restored the
    // terminal, at the final key too, whose key mode takes no signals from
    // keys but still gets those sent to it.
    {&kQuinlarPrompt1, Ending::sigint, kEnds, by_signal(SIGINT)},
    {&kQuinlarPrompt1, Ending::sigterm, kEnds, by_signal(SIGTERM)},
    {&kQuinlarPrompt1, Ending::sighup, kEnds, by_signal(SIGHUP)},
    {&kQuinlarPrompt2, Ending::sigint, kEnds, by_signal(SIGINT)},
    {&kQuinlarPrompt2, Ending::sigterm, kEnds, by_signal(SIGTERM)},
    {&kQuinlarPrompt2, Ending::sighup, kEnds, by_signal(SIGHUP)},
    {&kQuinlarPrompt3, Ending::sigint, kEnds, by_signal(SIGINT)},
    {&kQuinlarPrompt3, Ending::sigterm, kEnds, by_signal(SIGTERM)},
    {&kQuinlarPrompt3, Ending::sighup, kEnds, by_signal(SIGHUP)},
    {&kQuinlarPrompt4, Ending::sigint, kEnds, by_signal(SIGINT)},
    {&kQuinlarPrompt4, Ending::sigterm, kEnds, by_signal(SIGTERM)},
    {&kQuinlarPrompt4, Ending::sighup, kEnds, by_signal(SIGHUP)},
    {&kQuinlarPrompt4, Ending::floating_point_stop, kEnds, with_status(3)},
    {&kQuinlarFinalKey, Ending::sigint, kEnds, by_signal(SIGINT)},
    {&kQuinlarFinalKey, Ending::sigterm, kEnds, by_signal(SIGTERM)},
    {&kQuinlarFinalKey, Ending::sighup, kEnds, by_signal(SIGHUP)},
    // SIGINT at a prompt is a break: the run stops short, and closing the
    // window then ends it as one cut short.
    {&kTamrelPrompt1, Ending::sigint, Leaves::an_inactive_window, with_status(255)},
    {&kTamrelPrompt1, Ending::sigterm, kEnds, with_status(255)},
    {&kTamrelPrompt1, Ending::sighup, kEnds, with_status(255)},
    {&kTamrelPrompt2, Ending::sigint, Leaves::an_inactive_window, with_status(255)},
    {&kTamrelPrompt2, Ending::sigterm, kEnds, with_status(255)},
    {&kTamrelPrompt2, Ending::sighup, kEnds, with_status(255)},
    // A break waits while a box is up.
    {&kTamrelMessageBox, Ending::sigint, Leaves::the_screen_as_it_was, with_status(255)},
    {&kTamrelMessageBox, Ending::sigterm, kEnds, with_status(255)},
    {&kTamrelMessageBox, Ending::sighup, kEnds, with_status(255)},
    // Closing the inactive window ends a complete run.
    {&kTamrelInactive, Ending::sigint, Leaves::the_screen_as_it_was, with_status(0)},
    {&kTamrelInactive, Ending::sigterm, kEnds, with_status(0)},
    {&kTamrelInactive, Ending::sighup, kEnds, with_status(0)},
    {&kDirectHCallMessageBox, Ending::sigint, Leaves::the_screen_as_it_was, with_status(255)},
    {&kDirectHCallMessageBox, Ending::sigterm, kEnds, with_status(255)},
    {&kDirectHCallMessageBox, Ending::sighup, kEnds, with_status(255)},
    {&kDirectHCallMessageBox, Ending::floating_point_stop, kEnds, with_status(3)},
};

// Signals that tamrel does not act on: at every wait it gives the terminal
// back, then the signal's default action ends it.
constexpr Ending kUnhandledByTamrel[] = {Ending::sigpipe, Ending::sigusr1,   Ending::sigusr2, Ending::sigalrm,
                                         Ending::sigxcpu, Ending::sigvtalrm, Ending::sigprof};
const Wait* const kTamrelWaits[] = {&kTamrelPrompt1, &kTamrelPrompt2, &kTamrelMessageBox, &kTamrelInactive,
                                    &kDirectHCallMessageBox};

const std::vector<Cell>& all_cells() {
  static const std::vector<Cell> cells = [] {
    std::vector<Cell> all(std::begin(kCells), std::end(kCells));
    for (const Wait* wait : kTamrelWaits) {
      for (const Ending ending : kUnhandledByTamrel) {
        all.push_back({wait, ending, kEnds, by_signal(column(ending).signal_number)});
      }
    }
    return all;
  }();
  return cells;
}

// --- what each cell came to, printed at the end ---------------------------------

struct Outcome {
  std::string failure;                // a step that went wrong before the end
  std::string path;                   // where the program went on after the signal
  std::optional<ProcessEnd> end;      // as seen
  ProcessEnd expected_end;
  bool restore_checked = false;
  std::vector<std::string> differing;  // the settings' fields, and the alternate screen
};

std::map<std::pair<const Wait*, Ending>, Outcome>& outcomes() {
  static std::map<std::pair<const Wait*, Ending>, Outcome> recorded;
  return recorded;
}

std::string short_end(const ProcessEnd& end) {
  return (end.kind == ProcessEnd::Kind::exited ? "exit " : "sig ") + std::to_string(end.code);
}

std::vector<std::string> cell_lines(const Outcome& o) {
  std::string first;
  if (!o.failure.empty()) {
    first = "FAILED: " + o.failure;
  } else if (!o.differing.empty()) {
    first = "FAILED: ";
    for (std::size_t i = 0; i < o.differing.size(); ++i) first += (i == 0 ? "" : ", ") + o.differing[i];
  } else if (o.restore_checked) {
    first = "restored";
  }
  if (o.end) {
    first += (first.empty() ? "" : ", ") + short_end(*o.end);
    if (*o.end != o.expected_end) first += " (FAILED: expected " + short_end(o.expected_end) + ")";
  }
  std::vector<std::string> lines{first};
  if (!o.path.empty()) lines.push_back("(" + o.path + ")");
  return lines;
}

// Columns on the terminal: UTF-8 continuation bytes take none.
std::size_t width(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(const std::string& text, std::size_t to) { return text + std::string(to - width(text), ' '); }

std::string render_matrix() {
  using Lines = std::vector<std::string>;
  std::vector<std::vector<Lines>> table;  // rows of cells of lines
  Lines header{""};
  std::vector<Lines> heading_row{header};
  for (const Column& c : kColumns) heading_row.push_back({c.heading});
  table.push_back(heading_row);
  for (const Wait* wait : kWaits) {
    std::vector<Lines> row{{wait->label}};
    for (const Column& c : kColumns) {
      const bool can_happen = std::any_of(all_cells().begin(), all_cells().end(), [&](const Cell& cell) {
        return cell.wait == wait && cell.ending == c.ending;
      });
      const auto found = outcomes().find({wait, c.ending});
      if (!can_happen) {
        row.push_back({"\u2014"});
      } else if (found == outcomes().end()) {
        row.push_back({"not run"});
      } else {
        row.push_back(cell_lines(found->second));
      }
    }
    table.push_back(row);
  }

  std::vector<std::size_t> widths(table.front().size(), 0);
  for (const auto& row : table) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      for (const std::string& line : row[i]) widths[i] = std::max(widths[i], width(line));
    }
  }
  std::string rule = "+";
  for (const std::size_t w : widths) rule += std::string(w + 2, '-') + "+";
  std::ostringstream out;
  out << "\nTerminal restore matrix: the settings (and the alternate screen) as found, and how the program ended\n"
      << rule << '\n';
  for (const auto& row : table) {
    std::size_t height = 0;
    for (const Lines& lines : row) height = std::max(height, lines.size());
    for (std::size_t line = 0; line < height; ++line) {
      out << '|';
      for (std::size_t i = 0; i < row.size(); ++i) {
        out << ' ' << padded(line < row[i].size() ? row[i][line] : "", widths[i]) << " |";
      }
      out << '\n';
    }
    out << rule << '\n';
  }
  return out.str();
}

class MatrixPrinter : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!outcomes().empty()) std::cout << render_matrix() << std::flush;
  }
};

[[maybe_unused]] ::testing::Environment* const kMatrixPrinter =
    ::testing::AddGlobalTestEnvironment(new MatrixPrinter);

// --- the cases -------------------------------------------------------------------

// The field names of settings_differences' lines.
std::vector<std::string> differing_fields(const std::string& differences) {
  std::vector<std::string> fields;
  std::istringstream lines(differences);
  for (std::string line; std::getline(lines, line);) fields.push_back(line.substr(0, line.find(':')));
  return fields;
}

std::vector<std::string> all_rows(const VtermScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen.rows(); ++row) rows.push_back(screen.row_text(row));
  return rows;
}

class RestoreMatrix : public ::testing::TestWithParam<Cell> {};

TEST_P(RestoreMatrix, LeavesTheTerminalAsFound) {
  const Cell& cell = GetParam();
  const Program& program = *cell.wait->program;
  Outcome& outcome = outcomes()[{cell.wait, cell.ending}];
  outcome.expected_end = cell.end;

  ScreenSession terminal(pty_harness::distinctive_settings(), program.size);
  const termios before = terminal.pty().settings();
  terminal.start({program.path, {}, program.environment, std::nullopt});
  const auto fail_at = [&](std::string step, const AssertionResult& why) {
    outcome.failure = std::move(step);
    outcome.end = terminal.pty().end();
    return std::string(why.message());
  };

  if (AssertionResult reached = cell.wait->reach(terminal); !reached) {
    FAIL() << fail_at("did not reach the wait", reached);
  }
  const std::vector<std::string> screen_at_the_wait = all_rows(terminal.screen());

  if (cell.ending == Ending::floating_point_stop) {
    if (cell.wait->floating_point_stop == nullptr) {
      FAIL() << fail_at("no stop here", AssertionFailure() << "nothing brings about the stop at " << cell.wait->label);
    }
    if (AssertionResult stopped = cell.wait->floating_point_stop(terminal); !stopped) {
      FAIL() << fail_at("did not reach the stop", stopped);
    }
  } else {
    terminal.pty().send_signal(column(cell.ending).signal_number);
  }

  if (cell.leaves != Leaves::nothing_running) {
    // What the signal did, once the program has dealt with it. SIGTERM then
    // ends the program whatever it did, and the restore is checked all the same.
    const bool inactive_at_the_wait = shows_inactive_title(terminal.screen());
    if (cell.leaves == Leaves::an_inactive_window) {
      EXPECT_TRUE(ScreenShows(terminal, "the inactive title", shows_inactive_title));
    }
    const AssertionResult went_on = Settles(terminal);
    std::string seen;
    if (terminal.pty().end()) {
      seen = describe(Leaves::nothing_running);
    } else if (!went_on) {
      seen = "did not go on waiting";
    } else if (all_rows(terminal.screen()) == screen_at_the_wait) {
      seen = describe(Leaves::the_screen_as_it_was);
    } else if (shows_inactive_title(terminal.screen()) && !inactive_at_the_wait) {
      seen = describe(Leaves::an_inactive_window);
    } else {
      seen = "the screen changed";
    }
    const std::string expected = describe(cell.leaves);
    EXPECT_EQ(seen, expected) << "after " << column(cell.ending).heading << pty_harness::screen_report(terminal);
    outcome.path = seen == expected ? seen : "FAILED: " + seen + ", expected " + expected;
    if (!terminal.pty().end()) {
      outcome.path += ", then SIGTERM";
      terminal.pty().send_signal(SIGTERM);
    }
  }

  const AssertionResult ended = pty_harness::Ends(terminal, cell.end);
  outcome.end = terminal.pty().end();
  if (!outcome.end) FAIL() << fail_at("still running", ended);
  EXPECT_TRUE(ended);

  const termios after = terminal.pty().settings();
  outcome.restore_checked = true;
  outcome.differing = differing_fields(pty_harness::settings_differences(before, after));
  EXPECT_TRUE(SameSettings(before, after));
  if (program.draws_a_window) {
    const VtermScreen& screen = terminal.screen();
    const bool left = screen.has_used_alternate_screen() && !screen.alternate_screen();
    if (!left) outcome.differing.push_back("alternate screen");
    EXPECT_TRUE(left) << "expected the window on the alternate screen, left at the end" << screen.dump();
    if (screen.mouse_reported()) outcome.differing.push_back("mouse reporting");
    EXPECT_FALSE(screen.mouse_reported()) << "mouse reporting left on" << screen.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, RestoreMatrix, ::testing::ValuesIn(all_cells()),
                         [](const auto& test) { return cell_name(test.param); });

// --- the other signals whose default action ends a process -----------------------

// Beyond the matrix's columns: at each of quinlar's waits, each of these
// restores the terminal before it takes its default action.
std::vector<int> quinlar_other_ending_signals() {
  return {SIGQUIT,   SIGILL,  SIGABRT, SIGBUS, SIGFPE,  SIGSEGV, SIGPIPE, SIGALRM,   SIGUSR1,  SIGUSR2, SIGPROF,
          SIGVTALRM, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMAX};
}

const Wait* const kQuinlarWaits[] = {&kQuinlarPrompt1, &kQuinlarPrompt2, &kQuinlarPrompt3, &kQuinlarPrompt4,
                                     &kQuinlarFinalKey};

// Those that neither close tamrel's window nor are columns of the matrix;
// its window gives the terminal back for them alike wherever it waits.
std::vector<int> tamrel_other_ending_signals() {
  return {SIGILL,  SIGABRT, SIGBUS, SIGFPE,    SIGSEGV,  SIGXFSZ, SIGSYS,
          SIGTRAP, SIGIO,   SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX};
}

void PrintTo(const Wait* wait, std::ostream* os) { *os << wait->label; }

std::string signal_name(int signal_number) {
  if (signal_number == SIGRTMIN) return "SIGRTMIN";
  if (signal_number == SIGRTMAX) return "SIGRTMAX";
  return std::string("SIG") + ::sigabbrev_np(signal_number);
}

class OtherSignals : public ::testing::TestWithParam<std::tuple<const Wait*, int>> {
 protected:
  // Half of these signals dump core by default; the test leaves no core files behind.
  void SetUp() override {
    const rlimit none{0, 0};
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &none), 0);
  }
};

TEST_P(OtherSignals, RestoreTheTerminalFirst) {
  const auto [wait, signal_number] = GetParam();
  if (!pty_harness::PtySession::can_send_signal(signal_number)) {
    GTEST_SKIP() << "the programs' emulator cannot pass on " << signal_name(signal_number);
  }
  const Program& program = *wait->program;
  ScreenSession terminal(pty_harness::distinctive_settings(), program.size);
  const termios before = terminal.pty().settings();
  terminal.start({program.path, {}, program.environment, std::nullopt});
  ASSERT_TRUE(wait->reach(terminal));
  terminal.pty().send_signal(signal_number);
  EXPECT_TRUE(pty_harness::Ends(terminal, by_signal(signal_number)));
  EXPECT_TRUE(SameSettings(before, terminal.pty().settings()));
  if (program.draws_a_window) {
    const VtermScreen& screen = terminal.screen();
    EXPECT_TRUE(screen.has_used_alternate_screen() && !screen.alternate_screen() && !screen.mouse_reported())
        << "expected the window's alternate screen left and mouse reporting off" << screen.dump();
  }
}

std::string wait_and_signal_name(const ::testing::TestParamInfo<std::tuple<const Wait*, int>>& test) {
  return std::string(std::get<0>(test.param)->name) + "_" + signal_name(std::get<1>(test.param));
}

INSTANTIATE_TEST_SUITE_P(Signals, OtherSignals,
                         ::testing::Combine(::testing::ValuesIn(kQuinlarWaits),
                                            ::testing::ValuesIn(quinlar_other_ending_signals())),
                         wait_and_signal_name);

INSTANTIATE_TEST_SUITE_P(TamrelSignals, OtherSignals,
                         ::testing::Combine(::testing::Values(&kTamrelPrompt1, &kTamrelMessageBox, &kTamrelInactive),
                                            ::testing::ValuesIn(tamrel_other_ending_signals())),
                         wait_and_signal_name);

}  // namespace
