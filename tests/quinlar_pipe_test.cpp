// The whole quinlar dialogue with piped input: the exact bytes of standard
// output and standard error, and the exit status.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "support/by_name.hpp"
#include "support/dialogue_text.hpp"
#include "support/failed_output.hpp"
#include "support/run_program.hpp"

namespace {

using test_support::FailedOutput;
using test_support::FailedStream;
using test_support::Input;
using test_support::Output;
using test_support::ReaderLeaves;
using test_support::RunOptions;
using test_support::RunResult;
using test_support::crlf;
using test_support::expect_run_as_described;
using test_support::run_program;


// Banner, the four prompts and the separator, as code page 437 bytes.
std::string dialogue_before_results() {
  return crlf(dialogue_text::quinlar_before_results(dialogue_text::kCp437Ordinal));
}

// H100, VSF, S, the molecular weight and its error, as displayed.
using Results = std::array<const char*, 5>;

std::string whole_dialogue(const Results& r) {
  using namespace dialogue_text;
  return dialogue_before_results() +
         crlf(std::string(kH100Label) + r[0] + " \n" + std::string(kVsfLabel) + r[1] + " \n" + std::string(kSLabel) +
              r[2] + " \n\n" + std::string(kWeightLabel) + r[3] + std::string(kWeightUnit) + "\n" +
              std::string(kWeightErrorLabel) + r[4] + std::string(kWeightUnit) + "\n");
}

// What standard error holds after count reports. The text carries its CR LF already, so it must
// not go through crlf, which would put a second CR before each line feed.
std::string reports(int count, const char* kind) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string("log10: ") + kind + " error\r\n";
  return text;
}

// Standard output on a pipe goes out in blocks of this many bytes.
constexpr std::size_t kTextBlock = 512;

// Both lines of a stop, again with CR LF in place. The name is the only part that differs between
// the stops tested here, "Overflow" and "Domain".
std::string stop_lines(const char* name) {
  return std::string("Floating point error: ") + name + ".\r\nAbnormal program termination\r\n";
}

// One run: the bytes given to standard input and what must come back on both outputs. An empty err
// means that standard error has to stay empty.
struct Case {
  const char* entries;
  std::optional<Results> results;  // none: the run stops before any result
  std::string err;
  int status;
};

// GoogleTest finds this by the type of its argument and shows the entries when a case fails;
// without it the struct would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.entries << '"'; }

class QuinlarRun : public ::testing::TestWithParam<Case> {};

TEST_P(QuinlarRun, WritesExactBytes) {
  const Case& c = GetParam();
  const RunResult r = run_program(QUINLAR_PATH, c.entries);
  // A run that stops must still have written the banner and all four prompts, but nothing of the
  // results. The entries 100, 1e38, 10, 0 are such a case.
  EXPECT_EQ(r.out, c.results ? whole_dialogue(*c.results) : dialogue_before_results());
  EXPECT_EQ(r.err, c.err);
  // A program killed by a signal has no exit status, and r.exit_status then stays -1. Checking the
  // signal too makes a failure say which one it was.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_status, c.status);
}

// Runs with no report. The sign of an error entry does not count: 1 and 0.1 give 8.871104, and so
// do -1 and -0.1. Zero errors give 0.000000, and equal viscosities (30 and 30) give a VSF of
// 0.000000. Results may be negative or very large and are still displayed with six decimals.
INSTANTIATE_TEST_SUITE_P(
    CompleteRuns, QuinlarRun,
    ::testing::Values(
        Case{"100\n1\n10\n0.1\n", Results{"416.386597", "252.944092", "0.625440", "477.951080", "8.871104"}, "", 0},
        Case{"500\n5\n30\n0.3\n", Results{"529.215210", "225.629684", "0.855195", "683.893982", "9.700363"}, "", 0},
        Case{"68\n0.7\n8.5\n0.1\n", Results{"383.635925", "245.437424", "0.683977", "483.436737", "10.583308"}, "", 0},
        Case{"5\n0.05\n1.8\n0.02\n", Results{"44.389355", "255.767654", "0.604385", "243.091354", "5.452119"}, "", 0},
        Case{"30\n0.3\n30\n0.3\n", Results{"303.585541", "0.000000", "3.562100", "1475.128052", "12.746619"}, "", 0},
        Case{"100\n0\n10\n0\n", Results{"416.386597", "252.944092", "0.625440", "477.951080", "0.000000"}, "", 0},
        Case{"100\n-1\n10\n-0.1\n", Results{"416.386597", "252.944092", "0.625440", "477.951080", "8.871104"}, "", 0},
        Case{"0.5\n0.01\n0.45\n0.01\n", Results{"-1049.276489", "253.002182", "0.625001", "-438.298828", "842.310669"},
             "", 0},
        Case{"8\n0\n30\n0\n", Results{"128.403366", "-175.182159", "4.601989", "1047.030151", "0.000000"}, "", 0},
        Case{"0.41\n0\n0.405\n0\n", Results{"-1903.009155", "260.957153", "0.567106", "-865.181091", "0.000000"}, "",
             0},
        Case{"0.4\n0\n0.41\n0\n",
             Results{"-7316.633789", "-5413.625000", "-11336.993164", "82268592.000000", "0.000000"}, "", 0}));

// Entries whose VSF, molecular weight or its error a logarithm that is not
// correctly rounded shows one digit off (91.495979, 1201.281006 and 45.769924
// at 71c0b35): each value here is the exact evaluation's.
INSTANTIATE_TEST_SUITE_P(
    ExactInTheLastDigit, QuinlarRun,
    ::testing::Values(Case{"50.2331581\n0\n21.2378559\n0\n",
                           Results{"355.854340", "91.495972", "2.426032", "1188.875977", "0.000000"}, "", 0},
                      Case{"54.0356789\n0\n22.3609753\n0\n",
                           Results{"362.729431", "92.275558", "2.415921", "1201.280884", "0.000000"}, "", 0},
                      Case{"50.1365395\n1\n20.8375988\n1\n",
                           Results{"355.671295", "93.586403", "2.398920", "1177.162354", "45.769928"}, "", 0}));

// A report does not end the run: the dialogue goes on to its results and exits with 0. The number
// of reports depends on the entry at fault: a first viscosity of 0 gives one, -0.6 gives three. An
// error entry of 1e39, beyond the largest float (about 3.4e38), gives +INF without a report, while
// 1e37 is displayed with all its digits.
INSTANTIATE_TEST_SUITE_P(
    FaultReports, QuinlarRun,
    ::testing::Values(
        Case{"0\n1\n10\n0.1\n", Results{"-NAN", "-NAN", "-NAN", "-NAN", "+NAN"}, reports(1, "DOMAIN"), 0},
        Case{"100\n1\n-1\n0.1\n", Results{"416.386597", "-NAN", "-NAN", "-NAN", "+NAN"}, reports(3, "DOMAIN"), 0},
        Case{"-0.6\n1\n10\n0.1\n", Results{"-NAN", "-NAN", "-NAN", "-NAN", "+NAN"}, reports(3, "DOMAIN"), 0},
        Case{"1e39\n1\n10\n0.1\n",
             Results{"268335.593750", "268172.156250", "1318433536.000000", "353861785092096.000000",
                     "5978835968.000000"},
             reports(2, "OVERFLOW"), 0},
        Case{"100\n1e39\n10\n0.1\n", Results{"416.386597", "252.944092", "0.625440", "477.951080", "+INF"}, "", 0},
        Case{"100\n1\n10\n-1e39\n", Results{"416.386597", "252.944092", "0.625440", "477.951080", "+INF"}, "", 0},
        Case{"100\n1e37\n10\n0\n",
             Results{"416.386597", "252.944092", "0.625440", "477.951080",
                     "34395746855268653336334736554941480960.000000"},
             "", 0}));

// The stop writes out what standard output held before its own lines.
INSTANTIATE_TEST_SUITE_P(
    Stops, QuinlarRun,
    ::testing::Values(Case{"100\n1e38\n10\n0\n", std::nullopt, stop_lines("Overflow"), 3},
                      Case{"1e39\n1e39\n10\n0.1\n", std::nullopt, reports(2, "OVERFLOW") + stop_lines("Domain"), 3}));

// Output that cannot be written and input that cannot be read are reported
// once the dialogue is over, with the system's reason, unless the
// floating-point stop ends the run first.
class QuinlarOutputFails : public ::testing::TestWithParam<FailedOutput> {};

// The overload for FailedOutput also demands that nothing was captured from standard output, which
// holds because none of these runs leaves the test a reader there.
TEST_P(QuinlarOutputFails, SaysWhyAndEndsWithItsStatus) { expect_run_as_described(GetParam()); }

// With working streams these entries leave standard error empty and exit with 0, so any other
// outcome below comes from the stream that fails.
constexpr const char* kSample = "100\n1\n10\n0.1\n";
// The second entry brings on the Overflow stop with status 3. 1e38 still fits a float, and 1e37 in
// its place would let the run complete.
constexpr const char* kStop = "100\n1e38\n10\n0\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, QuinlarOutputFails,
    ::testing::Values(
        FailedOutput{"FullDevice", QUINLAR_PATH, kSample, {.output = Output::full_device},
                     "quinlar: No space left on device\r\n", 1, 0},
        FailedOutput{"NoDescriptor", QUINLAR_PATH, kSample, {.output = Output::closed},
                     "quinlar: Bad file descriptor\r\n", 1, 0},
        FailedOutput{"ReaderGoneAndSigpipeIgnored", QUINLAR_PATH, kSample,
                     {.output = Output::reader_gone, .sigpipe_ignored = true}, "quinlar: Broken pipe\r\n", 1, 0},
        FailedOutput{"ReaderGone", QUINLAR_PATH, kSample, {.output = Output::reader_gone}, "", -1, SIGPIPE},
        FailedOutput{"FullDeviceAfterAReport", QUINLAR_PATH, "0\n1\n10\n0.1\n", {.output = Output::full_device},
                     reports(1, "DOMAIN") + "quinlar: No space left on device\r\n", 1, 0},
        FailedOutput{"FullDeviceAndTheStop", QUINLAR_PATH, kStop, {.output = Output::full_device},
                     stop_lines("Overflow"), 3, 0},
        // A read error ends the input as its end does: every entry is zero.
        FailedOutput{"InputDirectoryAndNoDescriptor", QUINLAR_PATH, "",
                     {.output = Output::closed, .input = Input::directory},
                     reports(2, "DOMAIN") + "quinlar: standard input: Is a directory\r\n" +
                         "quinlar: Bad file descriptor\r\n",
                     1, 0},
        FailedOutput{"NoDescriptorAndTheStop", QUINLAR_PATH, kStop, {.output = Output::closed},
                     stop_lines("Overflow"), 3, 0},
        FailedOutput{"ReaderGoneAndSigpipeIgnoredAndTheStop", QUINLAR_PATH, kStop,
                     {.output = Output::reader_gone, .sigpipe_ignored = true}, stop_lines("Overflow"), 3, 0}),
    test_support::ByName());

// Reports that cannot be written make the run a failure too, said as far
// as standard error still takes it; the stop's status stands before it.
class QuinlarStreamFails : public ::testing::TestWithParam<FailedStream> {};

// The overload for FailedStream leaves standard output unchecked, but a signal is a failure in
// each case.
TEST_P(QuinlarStreamFails, SaysWhyAndEndsWithItsStatus) { expect_run_as_described(GetParam()); }

// One DOMAIN report and status 0 when standard error works, so there is something to write when it
// does not.
constexpr const char* kDomain = "0\n1\n10\n0.1\n";

INSTANTIATE_TEST_SUITE_P(
    Streams, QuinlarStreamFails,
    ::testing::Values(
        FailedStream{"ErrorFullDevice", QUINLAR_PATH, kDomain, {.error_output = Output::full_device}, "", 1},
        FailedStream{"ErrorClosed", QUINLAR_PATH, kDomain, {.error_output = Output::closed}, "", 1},
        FailedStream{"ErrorFullDeviceNeverWritten", QUINLAR_PATH, kSample, {.error_output = Output::full_device}, "",
                     0},
        FailedStream{"ErrorFullDeviceAndTheStop", QUINLAR_PATH, kStop, {.error_output = Output::full_device}, "", 3}),
    test_support::ByName());

// As `quinlar 2>err | head -c 512`: the reader has taken the first block and
// gone when the stop writes out the rest.
TEST(QuinlarStop, WritesItsLinesWhenTheReaderOfOutputHasGone) {
  // Only the 4 bytes "100\n" are sent at first. The banner and the first prompt make 400 + 79 =
  // 479 bytes, so byte 512 lies in the second prompt. The 1e38 that leads to the stop follows once
  // those 512 bytes are read and the pipe is closed.
  const RunResult r = run_program(QUINLAR_PATH, kStop, {.reader_leaves = ReaderLeaves{kTextBlock, 4}});
  // The reader never takes more than it was told to, so the captured text is exactly one block.
  EXPECT_EQ(r.out, dialogue_before_results().substr(0, kTextBlock));
  EXPECT_EQ(r.err, stop_lines("Overflow"));
  EXPECT_EQ(r.exit_status, 3);
  // SIGPIPE has its default action here, so this shows that writing out the rest to a pipe without
  // a reader did not kill the program before its stop.
  EXPECT_EQ(r.signal, 0);
}

// A terminal's environment changes nothing on pipes: the text stays DOS text.
TEST(QuinlarOnPipes, WritesDosTextInATerminalsEnvironment) {
  // This is the whole environment of the program, apart from variables an emulator needs; nothing
  // else is inherited from the test process.
  const std::vector<std::string> terminal = {"TERM=xterm-256color", "LANG=C.UTF-8"};
  const RunResult r = run_program(QUINLAR_PATH, kSample, terminal);
  EXPECT_EQ(r.out, whole_dialogue({"416.386597", "252.944092", "0.625440", "477.951080", "8.871104"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
}

// Entry rules: each input reads the same values as the plain entries beside it.
struct SameEntries {
  // The bytes under test, with odd separators, stray characters or an early end.
  const char* typed;
  // The same four values, one on each line, with zeros written out where typed leaves an entry
  // unread.
  const char* plain;
};

void PrintTo(const SameEntries& c, std::ostream* os) { *os << '"' << c.typed << "\" as \"" << c.plain << '"'; }

class QuinlarEntry : public ::testing::TestWithParam<SameEntries> {};

// Runs the program twice and compares the runs with each other, so a rule can be tested without
// working out its results.
TEST_P(QuinlarEntry, ReadsTheSameValues) {
  const RunResult typed = run_program(QUINLAR_PATH, GetParam().typed);
  const RunResult plain = run_program(QUINLAR_PATH, GetParam().plain);
  EXPECT_EQ(typed.out, plain.out);
  EXPECT_EQ(typed.err, plain.err);
  EXPECT_EQ(typed.exit_status, 0);
  // Two runs that both wrote nothing would be equal too; this makes sure that the dialogue really
  // took place.
  EXPECT_EQ(typed.out.substr(0, dialogue_before_results().size()), dialogue_before_results());
}

// A number ends at the first character that cannot continue it, and the rest stays for the next
// entry: "1.2.3" gives 1.2, then 0.3. A character that cannot start a number stays in the way, so
// "1,5" gives 1 and then three zeros, whereas a lone "-" is used up as one zero. A CR is dropped
// even within a number, and \x1a ends the input like its real end.
INSTANTIATE_TEST_SUITE_P(
    Rules, QuinlarEntry,
    ::testing::Values(SameEntries{"100 1 10 0.1\n", "100\n1\n10\n0.1\n"},
                      SameEntries{"100 1\n10\n0.1\n", "100\n1\n10\n0.1\n"},
                      SameEntries{"\n\n100\n\n \n1\n10\n0.1\n", "100\n1\n10\n0.1\n"},
                      SameEntries{"100\r\n1\r\n10\r\n0.1\r\n", "100\n1\n10\n0.1\n"},
                      SameEntries{"1\r00\n1\n10\n0.1\n", "100\n1\n10\n0.1\n"},
                      SameEntries{"1,5\n2\n3\n4\n", "1\n0\n0\n0\n"},
                      SameEntries{"1.2.3\n4\n", "1.2\n0.3\n4\n0\n"},
                      SameEntries{"abc\n100\n1\n10\n", "0\n0\n0\n0\n"},
                      SameEntries{"100\n1\nx10\n0.1\n", "100\n1\n0\n0\n"},
                      SameEntries{"", "0\n0\n0\n0\n"},
                      SameEntries{"100\n1\n", "100\n1\n0\n0\n"},
                      SameEntries{"100\n1\x1a" "10\n0.1\n", "100\n1\n0\n0\n"},
                      SameEntries{"100\n\x1a\n1\n10\n", "100\n0\n0\n0\n"},
                      SameEntries{"-\n100\n1\n10\n", "0\n100\n1\n10\n"},
                      SameEntries{"1e\n1\n10\n0.1\n", "1\n1\n10\n0.1\n"}));

}  // namespace
