// quinlar at a terminal: what the user sees, the keys the terminal would
// otherwise act on itself, and the terminal left as it was found however
// the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/by_name.hpp"
#include "support/dialogue_text.hpp"
#include "terminal/pty_assertions.hpp"
#include "terminal/pty_session.hpp"

namespace {

using pty_harness::Ends;
using pty_harness::Job;
using pty_harness::printable;
using pty_harness::ProcessEnd;
using pty_harness::PtySession;
using pty_harness::ReachesSettings;
using pty_harness::SameSettings;
using pty_harness::Shows;
using pty_harness::WaitsForInput;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// The prompts as a UTF-8 terminal shows them: º is C2 BA, and each line
// break shows once, as CR LF.
const std::string kPrompts[] = {
    std::string(dialogue_text::kViscosityPrompt100) + "\r\n",
    std::string(dialogue_text::kErrorPrompt100) + "\r\n",
    std::string(dialogue_text::kViscosityPrompt210) + "\r\n",
    std::string(dialogue_text::kErrorPrompt210) + "\r\n",
};
const std::vector<std::string_view> kSampleEntries = {"100", "1", "10", "0.1"};
const std::string kSampleLastResult =
    std::string(dialogue_text::kWeightErrorLabel) + "8.871104" + std::string(dialogue_text::kWeightUnit);

constexpr winsize kScreen{24, 80, 0, 0};


bool in_key_mode(const termios& settings) { return (settings.c_lflag & ICANON) == 0; }

// A file in the test's temporary directory, removed afterwards.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view name)
      : path_(::testing::TempDir() + std::string(name) + "." + std::to_string(::getpid())) {}
  ~TemporaryFile() { ::unlink(path_.c_str()); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  std::string contents() const {
    std::ifstream file(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

// A fresh terminal with the distinctive settings, and the steps of the
// dialogue as a user takes them. The steps are public so that tables of
// cases can name them.
class QuinlarAtTerminal : public ::testing::Test {
 public:
  explicit QuinlarAtTerminal(const termios& settings = pty_harness::distinctive_settings())
      : session(settings, kScreen), settings_before(session.settings()) {}

  void start(std::optional<std::string> stdout_path = std::nullopt,
             std::vector<std::string> environment = {"LANG=C.UTF-8", "TERM=xterm"}) {
    session.start({QUINLAR_PATH, {}, std::move(environment), std::move(stdout_path)});
  }
  // As a shell with job control starts it.
  void start_as_job(Job job) { session.start({QUINLAR_PATH, {}, {"LANG=C.UTF-8", "TERM=xterm"}, std::nullopt, job}); }

  // The prompt is shown and the program is reading the answer to it.
  AssertionResult at_prompt(std::size_t index) {
    if (AssertionResult shown = Shows(session, kPrompts[index]); !shown) return shown;
    return WaitsForInput(session);
  }

  // Answers the prompts from the first on, each once it is waited for.
  AssertionResult answer(const std::vector<std::string_view>& entries) {
    std::size_t index = 0;
    for (const std::string_view entry : entries) {
      if (AssertionResult waiting = at_prompt(index++); !waiting) return waiting;
      session.type(std::string(entry) + "\r");
    }
    return AssertionSuccess();
  }

  // Reading the final key in its own mode, so that the key is read as one.
  AssertionResult waits_for_key() {
    if (AssertionResult mode = ReachesSettings(session, "key mode (ICANON off)", in_key_mode); !mode) return mode;
    return WaitsForInput(session);
  }

  AssertionResult reach_final_key() {
    if (AssertionResult answered = answer(kSampleEntries); !answered) return answered;
    if (AssertionResult results = Shows(session, std::string(kSampleLastResult) + "\r\n"); !results) {
      return results;
    }
    return waits_for_key();
  }

  PtySession session;
  const termios settings_before;
};

TEST_F(QuinlarAtTerminal, ShowsTheOrdinalIndicatorInTheTerminalsCharset) {
  start();
  ASSERT_TRUE(Shows(session, kPrompts[0]));
  EXPECT_EQ(session.output().find('\xA7'), std::string::npos) << printable(session.output());
}

struct Locale {
  const char* name;
  const char* variable;  // the environment's only locale variable, if any
};

void PrintTo(const Locale& c, std::ostream* os) { *os << c.name; }

class PlainLocaleAtTerminal : public QuinlarAtTerminal, public ::testing::WithParamInterface<Locale> {};

// The C and POSIX locales name plain ASCII, but the terminals they run in
// speak UTF-8: the prompts' º arrives as C2 BA.
TEST_P(PlainLocaleAtTerminal, ShowsTheOrdinalIndicatorInUtf8) {
  std::vector<std::string> environment{"TERM=xterm"};
  if (*GetParam().variable != '\0') environment.emplace_back(GetParam().variable);
  start(std::nullopt, environment);
  EXPECT_TRUE(at_prompt(0));
}

INSTANTIATE_TEST_SUITE_P(Locales, PlainLocaleAtTerminal,
                         ::testing::Values(Locale{"LangC", "LANG=C"}, Locale{"LcAllPosix", "LC_ALL=POSIX"},
                                           Locale{"NoneSet", ""}),
                         test_support::ByName());

TEST_F(QuinlarAtTerminal, EchoesTheFinalKeyOnTheTerminalNotIntoRedirectedOutput) {
  const TemporaryFile output_file("quinlar-stdout");
  start(output_file.path());
  // The prompts go to the file, so only the program's reads pace the typing.
  ASSERT_TRUE(WaitsForInput(session));
  session.type("100\r1\r10\r0.1\r");
  ASSERT_TRUE(waits_for_key());
  session.type("x");
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(0)));

  // The terminal's own echo of the entries, then the program's of the key.
  EXPECT_EQ(printable(session.take_rest_of_output()), printable("100\r\n1\r\n10\r\n0.1\r\n" "x\r\n"));
  const std::string written = output_file.contents();
  EXPECT_NE(
      written.find(dialogue_text::with_ordinal(kPrompts[0] + "insert the error linked", dialogue_text::kCp437Ordinal)),
      std::string::npos)
      << printable(written);
  EXPECT_TRUE(written.ends_with(std::string(kSampleLastResult) + "\r\n")) << printable(written);
}

// The results never reached standard output, so there is nothing to wait
// for a key after.
TEST_F(QuinlarAtTerminal, SaysAtOnceThatItsOutputFailed) {
  start("/dev/full");
  ASSERT_TRUE(WaitsForInput(session));
  session.type("100\r1\r10\r0.1\r");
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(1)));
  session.collect_output();
  EXPECT_TRUE(session.output().ends_with("0.1\r\nquinlar: No space left on device\r\n")) << printable(session.output());
  EXPECT_TRUE(SameSettings(settings_before, session.settings()));
}

// What the terminal's own output processing does to a line break.
struct OutputProcessing {
  const char* name;
  tcflag_t flags;  // of c_oflag, besides TAB3
};

void PrintTo(const OutputProcessing& c, std::ostream* os) { *os << c.name; }

termios with_output_flags(tcflag_t flags) {
  termios settings = pty_harness::distinctive_settings();
  settings.c_oflag = flags | TAB3;
  return settings;
}

class LineBreaksAtTerminal : public QuinlarAtTerminal, public ::testing::WithParamInterface<OutputProcessing> {
 public:
  LineBreaksAtTerminal() : QuinlarAtTerminal(with_output_flags(GetParam().flags)) {}
};

// A CR of the program's own where the terminal adds one anyway would show
// nothing more on screen, but typescripts and logs would keep both.
TEST_P(LineBreaksAtTerminal, ShowEachLineBreakOnceInTheDialogue) {
  start();
  ASSERT_TRUE(reach_final_key());
  session.type("x");
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(0)));
  session.collect_output();
  EXPECT_EQ(session.output().find("\r\r"), std::string::npos) << printable(session.output());
  EXPECT_TRUE(session.output().ends_with(std::string(kSampleLastResult) + "\r\nx\r\n")) << printable(session.output());
}

TEST_P(LineBreaksAtTerminal, ShowEachLineBreakOnceInTheStopLines) {
  start();
  ASSERT_TRUE(answer({"100", "1e38", "10", "0"}));
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(3)));
  session.collect_output();
  EXPECT_EQ(session.output().find("\r\r"), std::string::npos) << printable(session.output());
  EXPECT_TRUE(session.output().ends_with("\r\n\r\nFloating point error: Overflow.\r\nAbnormal program termination\r\n"))
      << printable(session.output());
}

INSTANTIATE_TEST_SUITE_P(Terminals, LineBreaksAtTerminal,
                         ::testing::Values(OutputProcessing{"NewlineBecomesCrLf", OPOST | ONLCR},
                                           OutputProcessing{"NewlineKept", OPOST},
                                           OutputProcessing{"NewlineFlagWithoutProcessing", ONLCR},
                                           OutputProcessing{"NoProcessing", 0}),
                         test_support::ByName());

struct FinalKey {
  const char* name;
  std::string_view typed;
  std::string_view shown;
};

void PrintTo(const FinalKey& c, std::ostream* os) { *os << c.name; }

class FinalKeyAtTerminal : public QuinlarAtTerminal, public ::testing::WithParamInterface<FinalKey> {};

TEST_P(FinalKeyAtTerminal, ShowsItsCharacterAndConsumesItWhole) {
  start();
  ASSERT_TRUE(reach_final_key());
  session.type(GetParam().typed);
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_EQ(printable(session.take_rest_of_output()), printable(GetParam().shown));
  EXPECT_EQ(session.unread_input(), 0u) << "left for the shell to read";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FinalKeyAtTerminal,
    ::testing::Values(FinalKey{"Letter", "x", "x\r\n"},
                      FinalKey{"CtrlC", "\x03", "\xE2\x99\xA5\r\n"},         // code page 437 byte 3 is ♥
                      FinalKey{"LoneEscape", "\x1b", "\xE2\x86\x90\r\n"},     // byte 27 is ←
                      FinalKey{"TypedInUtf8", "\xC3\xA9", "\xC3\xA9\r\n"},   // é is byte 0x82
                      FinalKey{"Enter", "\r", "\r"},
                      FinalKey{"LineFeed", "\n", "\r"},
                      FinalKey{"CursorUp", "\x1b[A", ""},
                      FinalKey{"F1", "\x1bOP", ""},
                      FinalKey{"ShiftF5", "\x1b[15;2~", ""},
                      FinalKey{"CtrlLeft", "\x1b[1;5D", ""},
                      FinalKey{"ShiftF1WithSs3Parameter", "\x1bO2P", ""},
                      FinalKey{"LinuxConsoleF1", "\x1b[[A", ""},
                      FinalKey{"LinuxConsoleF5", "\x1b[[E", ""},
                      FinalKey{"AltLetter", "\x1b" "a", ""},
                      FinalKey{"AltEWithAcuteInUtf8", "\x1b\xC3\xA9", ""},
                      FinalKey{"AltEnter", "\x1b\r", ""},
                      FinalKey{"SgrMouseClick", "\x1b[<0;10;5M", ""},
                      FinalKey{"X10MouseClick", "\x1b[M !!", ""}),
    test_support::ByName());

// A key whose sequence comes in two reads, a little apart (as over ssh or a
// serial line), is still read whole, within the usual gap between a key's
// bytes: nothing of it is left for the shell or shown.
struct SplitKey {
  const char* name;
  std::string_view first;
  std::string_view rest;
  std::string_view shown;
};

void PrintTo(const SplitKey& c, std::ostream* os) { *os << c.name; }

class SplitFinalKeyAtTerminal : public QuinlarAtTerminal, public ::testing::WithParamInterface<SplitKey> {};

TEST_P(SplitFinalKeyAtTerminal, IsReadWholeWithinTheGap) {
  start();
  ASSERT_TRUE(reach_final_key());
  session.type(GetParam().first);
  ::usleep(20'000);
  session.type(GetParam().rest);
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_EQ(printable(session.take_rest_of_output()), printable(GetParam().shown));
  EXPECT_EQ(session.unread_input(), 0u) << "left for the shell to read";
}

INSTANTIATE_TEST_SUITE_P(Keys, SplitFinalKeyAtTerminal,
                         ::testing::Values(SplitKey{"F1", "\x1bO", "P", ""},
                                           SplitKey{"CtrlLeft", "\x1b[1;", "5D", ""},
                                           SplitKey{"TypedInUtf8", "\xC3", "\xA9", "\xC3\xA9\r\n"}),
                         test_support::ByName());

// Keys typed after the final key, in the same burst, stay in the terminal
// for the program that reads next (the shell).
TEST_F(QuinlarAtTerminal, LeavesTheKeysAfterTheFinalKeyForTheShell) {
  start();
  ASSERT_TRUE(reach_final_key());
  session.type("xyz");
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_EQ(printable(session.take_rest_of_output()), printable("x\r\n"));
  EXPECT_EQ(session.unread_input(), 2u);
}

// An Enter typed ahead, after the last entry's own, waits in the terminal's
// line buffer, where line mode has already turned its CR into LF.
TEST_F(QuinlarAtTerminal, TakesAnEnterTypedAheadAsTheFinalKey) {
  start();
  ASSERT_TRUE(answer({"100", "1", "10"}));
  ASSERT_TRUE(at_prompt(3));
  session.type("0.1\r\r");
  ASSERT_TRUE(Shows(session, std::string(kSampleLastResult) + "\r\n"));
  ASSERT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_EQ(printable(session.take_rest_of_output()), printable("\r"));
  EXPECT_EQ(session.unread_input(), 0u) << "left for the shell to read";
}

// A terminal left in another mode, by another program or by stty, when
// quinlar starts.
struct StartingMode {
  const char* name;
  tcflag_t local_flags_off;
  tcflag_t input_flags_off;
  tcflag_t input_flags_on;
};

void PrintTo(const StartingMode& c, std::ostream* os) { *os << c.name; }

termios in_mode(const StartingMode& mode) {
  termios settings = pty_harness::distinctive_settings();
  settings.c_lflag &= ~mode.local_flags_off;
  settings.c_iflag = (settings.c_iflag & ~mode.input_flags_off) | mode.input_flags_on;
  return settings;
}

class LineModeAtTerminal : public QuinlarAtTerminal, public ::testing::WithParamInterface<StartingMode> {
 public:
  LineModeAtTerminal() : QuinlarAtTerminal(in_mode(GetParam())) {}
};

// Each entry is a whole line, edited and echoed by the terminal, ended by Enter.
TEST_P(LineModeAtTerminal, ReadsWholeEchoedLines) {
  start();
  for (std::size_t index = 0; index < kSampleEntries.size(); ++index) {
    ASSERT_TRUE(at_prompt(index));
    session.type("9\b" + std::string(kSampleEntries[index]) + "\r");
    ASSERT_TRUE(Shows(session, std::string(kSampleEntries[index]) + "\r\n"));
  }
  ASSERT_TRUE(Shows(session, std::string(kSampleLastResult) + "\r\n"));
  ASSERT_TRUE(waits_for_key());
  session.type("x");
  EXPECT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_TRUE(SameSettings(settings_before, session.settings()));
}

TEST_P(LineModeAtTerminal, EndsOnCtrlC) {
  start();
  ASSERT_TRUE(at_prompt(0));
  session.type("\x03");
  EXPECT_TRUE(Ends(session, ProcessEnd::signalled(SIGINT)));
  EXPECT_TRUE(SameSettings(settings_before, session.settings()));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LineModeAtTerminal,
    ::testing::Values(StartingMode{"NotCanonical", ICANON, 0, 0}, StartingMode{"NoEcho", ECHO, 0, 0},
                      StartingMode{"NoSignalKeys", ISIG, 0, 0}, StartingMode{"CrNotTurnedIntoNl", 0, ICRNL, 0},
                      StartingMode{"CrIgnored", 0, 0, IGNCR},
                      StartingMode{"Raw", ICANON | ECHO | ISIG | IEXTEN, ICRNL | IXON | BRKINT, 0}),
    test_support::ByName());

// The program sleeps in a write that the terminal does not take.
bool blocked_in_write(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string status{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  const std::size_t close = status.rfind(')');
  if (close == std::string::npos || close + 2 >= status.size() || status[close + 2] != 'S') return false;
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return syscall >> number && number == SYS_write;
}

class StalledTerminal : public QuinlarAtTerminal, public ::testing::WithParamInterface<int> {};

// Output stopped by Ctrl+S, typed right after the entry, blocks the next
// prompt's write; the signal still ends the program at once.
TEST_P(StalledTerminal, EndsAtOnceOnTheSignal) {
  start();
  ASSERT_TRUE(at_prompt(0));
  session.type("100\r\x13");
  ASSERT_TRUE(session.wait_until([&] { return blocked_in_write(session.pid()); })) << "never blocked in a write";
  session.send_signal(GetParam());
  EXPECT_TRUE(Ends(session, ProcessEnd::signalled(GetParam())));
  EXPECT_TRUE(SameSettings(settings_before, session.settings()));
  session.type("\x11");  // output flows again, for whatever the session reads next
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& test) { return std::string("SIG") + ::sigabbrev_np(test.param); });

struct EndOfInput {
  const char* name;
  std::string_view typed;
};

void PrintTo(const EndOfInput& c, std::ostream* os) { *os << c.name; }

class EndOfInputAtTerminal : public QuinlarAtTerminal, public ::testing::WithParamInterface<EndOfInput> {};

// A suspend key that the program failed to disable would be taken by the
// terminal and never reach the input: the program would go on waiting at
// the first prompt. (It could not stop here anyway: its process group is
// orphaned, so the kernel discards a default-action SIGTSTP.)
TEST_P(EndOfInputAtTerminal, EndsTheEntriesForGoodWithoutSuspending) {
  start();
  ASSERT_TRUE(at_prompt(0));
  session.type(GetParam().typed);
  for (std::size_t index = 1; index < std::size(kPrompts); ++index) ASSERT_TRUE(Shows(session, kPrompts[index]));
  ASSERT_TRUE(waits_for_key());
  session.type("x");
  EXPECT_TRUE(Ends(session, ProcessEnd::exited(0)));
}

INSTANTIATE_TEST_SUITE_P(Keys, EndOfInputAtTerminal,
                         ::testing::Values(EndOfInput{"CtrlZThenEnter", "\x1a\r"},
                                           EndOfInput{"CtrlZAfterANumber", "100\x1a\r"},
                                           EndOfInput{"CtrlD", "\x04"},
                                           EndOfInput{"CtrlDAfterANumber", "100\x04"}),
                         test_support::ByName());

struct ExitPath {
  const char* name;
  AssertionResult (*drive)(QuinlarAtTerminal&);
  ProcessEnd end;
};

AssertionResult signal_at_second_prompt(QuinlarAtTerminal& t, int signal_number) {
  if (AssertionResult answered = t.answer({"100"}); !answered) return answered;
  if (AssertionResult waiting = t.at_prompt(1); !waiting) return waiting;
  t.session.send_signal(signal_number);
  return AssertionSuccess();
}

constexpr ExitPath kExitPaths[] = {
    {"NormalEnd",
     [](QuinlarAtTerminal& t) {
       if (AssertionResult waiting = t.reach_final_key(); !waiting) return waiting;
       t.session.type("x");
       return AssertionSuccess();
     },
     ProcessEnd::exited(0)},
    {"FloatingPointStop",
     [](QuinlarAtTerminal& t) {
       if (AssertionResult answered = t.answer({"100", "1e38", "10", "0"}); !answered) return answered;
       return Shows(t.session, "Floating point error: Overflow.\r\nAbnormal program termination\r\n");
     },
     ProcessEnd::exited(3)},
    {"CtrlCAtPrompt",
     [](QuinlarAtTerminal& t) {
       if (AssertionResult waiting = t.at_prompt(0); !waiting) return waiting;
       t.session.type("\x03");
       return AssertionSuccess();
     },
     ProcessEnd::signalled(SIGINT)},
    {"SigtermAtPrompt", [](QuinlarAtTerminal& t) { return signal_at_second_prompt(t, SIGTERM); },
     ProcessEnd::signalled(SIGTERM)},
    {"SighupAtPrompt", [](QuinlarAtTerminal& t) { return signal_at_second_prompt(t, SIGHUP); },
     ProcessEnd::signalled(SIGHUP)},
    {"SigtermAtFinalKey",
     [](QuinlarAtTerminal& t) {
       if (AssertionResult waiting = t.reach_final_key(); !waiting) return waiting;
       t.session.send_signal(SIGTERM);
       return AssertionSuccess();
     },
     ProcessEnd::signalled(SIGTERM)},
};

// SIGUSR1 ends the program like any signal whose default action ends a
// process (it opens no debugger, under node neither).
TEST_F(QuinlarAtTerminal, EndsOnSigusr1AtAPrompt) {
  start();
  ASSERT_TRUE(signal_at_second_prompt(*this, SIGUSR1));
  EXPECT_TRUE(Ends(session, ProcessEnd::signalled(SIGUSR1)));
  EXPECT_TRUE(SameSettings(settings_before, session.settings()));
  EXPECT_EQ(session.take_rest_of_output().find("Debugger"), std::string::npos);
}

// Each signal whose default action ends a process, sent while the final key
// is awaited in the key mode, ends the program by that action once the
// terminal is given back. (Under node SIGPIPE and SIGXFSZ are ignored, and
// SIGSEGV and SIGBUS may be its engine's; the restore matrix sends those to
// the native program.)
class EndingSignalAtFinalKey : public QuinlarAtTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignalAtFinalKey, GivesTheTerminalBackAndEndsByTheSignal) {
  if (!PtySession::can_send_signal(GetParam())) GTEST_SKIP() << "the program's emulator cannot pass it on";
  start();
  ASSERT_TRUE(reach_final_key());
  session.send_signal(GetParam());
  EXPECT_TRUE(Ends(session, ProcessEnd::signalled(GetParam())));
  EXPECT_TRUE(SameSettings(settings_before, session.settings()));
}

std::string signal_name(int signal_number) {
  if (signal_number == SIGRTMIN) return "SIGRTMIN";
  if (signal_number == SIGRTMAX) return "SIGRTMAX";
  return std::string("SIG") + ::sigabbrev_np(signal_number);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalAtFinalKey,
                         ::testing::Values(SIGHUP, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGFPE, SIGUSR1, SIGUSR2,
                                           SIGALRM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS,
                                           SIGRTMIN, SIGRTMAX),
                         [](const auto& test) { return signal_name(test.param); });

void PrintTo(const ExitPath& c, std::ostream* os) { *os << c.name; }

class ExitPathAtTerminal : public QuinlarAtTerminal, public ::testing::WithParamInterface<ExitPath> {};

TEST_P(ExitPathAtTerminal, LeavesTheTerminalSettingsAsFound) {
  start();
  ASSERT_TRUE(GetParam().drive(*this));
  EXPECT_TRUE(Ends(session, GetParam().end));
  EXPECT_TRUE(SameSettings(settings_before, session.settings()));
}

INSTANTIATE_TEST_SUITE_P(Paths, ExitPathAtTerminal, ::testing::ValuesIn(kExitPaths), test_support::ByName());

// --- job control --------------------------------------------------------------

// Started with `&`, the program stops before it shows anything, until `fg`.
TEST_F(QuinlarAtTerminal, StartedInTheBackgroundWaitsForTheForeground) {
  start_as_job(Job::shell_background);
  ASSERT_TRUE(session.wait_until_stopped()) << "it went on in the background";
  session.collect_output();
  EXPECT_EQ(printable(session.output()), "") << "written to the shell's terminal";
  session.bring_to_foreground();
  ASSERT_TRUE(reach_final_key());
  session.type("x");
  EXPECT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_TRUE(SameSettings(settings_before, session.settings()));
}

// The line mode: the suspend character is an ordinary one.
bool in_line_mode(const termios& settings) {
  return (settings.c_lflag & ICANON) != 0 && settings.c_cc[VSUSP] == _POSIX_VDISABLE;
}

struct Stop {
  const char* name;
  int signal;
  bool at_final_key;  // otherwise at the second prompt
};

void PrintTo(const Stop& c, std::ostream* os) { *os << c.name; }

class StoppedAtTerminal : public QuinlarAtTerminal, public ::testing::WithParamInterface<Stop> {};

// While stopped, the shell puts its own settings back; once continued
// with `fg`, the program sets its mode again, so that the final key is one
// key, shown once.
TEST_P(StoppedAtTerminal, SetsItsModeAgainWhenContinued) {
  const Stop& stop = GetParam();
  start_as_job(Job::shell_foreground);
  if (stop.at_final_key) {
    ASSERT_TRUE(reach_final_key());
  } else {
    ASSERT_TRUE(answer({"100"}));
    ASSERT_TRUE(at_prompt(1));
  }
  session.send_signal(stop.signal);
  ASSERT_TRUE(session.wait_until_stopped());
  session.bring_to_foreground();
  if (stop.at_final_key) {
    ASSERT_TRUE(waits_for_key());
  } else {
    ASSERT_TRUE(ReachesSettings(session, "line mode (Ctrl+Z an ordinary character)", in_line_mode));
    ASSERT_TRUE(WaitsForInput(session));
    session.type("1\r");
    ASSERT_TRUE(at_prompt(2));
    session.type("10\r");
    ASSERT_TRUE(at_prompt(3));
    session.type("0.1\r");
    ASSERT_TRUE(Shows(session, std::string(kSampleLastResult) + "\r\n"));
    ASSERT_TRUE(waits_for_key());
  }
  session.take_rest_of_output();
  session.type("x");
  EXPECT_TRUE(Ends(session, ProcessEnd::exited(0)));
  EXPECT_EQ(printable(session.take_rest_of_output()), "x\\r\\n") << "the key shown once, then a line break";
  EXPECT_TRUE(SameSettings(settings_before, session.settings()));
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedAtTerminal,
                         ::testing::Values(Stop{"SigstopAtAPrompt", SIGSTOP, false},
                                           Stop{"SigstopAtTheFinalKey", SIGSTOP, true},
                                           Stop{"SigtstpAtAPrompt", SIGTSTP, false},
                                           Stop{"SigtstpAtTheFinalKey", SIGTSTP, true}),
                         test_support::ByName());

}  // namespace
