// tamrel on plain streams, as scripts run it: the exact bytes of what its
// window shows (Windows ANSI, CR LF), the message boxes on standard error,
// and the exit status.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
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
using test_support::RunOptions;
using test_support::RunResult;
using test_support::crlf;
using test_support::expect_run_as_described;
using test_support::run_program;


// The banner, the two prompts and the separator, º as Latin-1's 0xBA.
const std::string kBeforeResults = crlf(dialogue_text::tamrel_before_results(dialogue_text::kLatin1Ordinal));

// H100, VSF, S and the molecular weight, as displayed.
using Results = std::array<const char*, 4>;

std::string whole_dialogue(const Results& r) {
  using namespace dialogue_text;
  return kBeforeResults +
         crlf(std::string(kH100Label) + r[0] + " \n" + std::string(kVsfLabel) + r[1] + " \n" + std::string(kSLabel) +
              r[2] + " \n\n" + std::string(kWeightLabel) + r[3] + std::string(kWeightUnit) + "\n");
}

// A message box shows up on standard error as one line that starts with the program's name. The
// line break is CR LF already, so the text is not passed through crlf.
std::string boxes(int count, const char* kind) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string("tamrel: log10: ") + kind + " error\r\n";
  return text;
}

// One complete run. There is no status here because each of these cases has to end with 0,
// whatever boxes it shows.
struct Case {
  const char* entries;
  Results results;
  std::string err;
};

// Lets GoogleTest show a failing case by its entries, in quotes, rather than by the bytes of the
// struct.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.entries << '"'; }

class TamrelRun : public ::testing::TestWithParam<Case> {};

// The boxes are checked apart from the dialogue, so the test says nothing about the order in time
// between the two streams.
TEST_P(TamrelRun, WritesExactBytes) {
  const RunResult r = run_program(TAMREL_PATH, GetParam().entries);
  EXPECT_EQ(r.out, whole_dialogue(GetParam().results));
  EXPECT_EQ(r.err, GetParam().err);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_status, 0);
}

// The first three cases type the same values in different layouts and must give the same bytes. A
// box does not end the run, and results that depend on the bad value become -NAN. In "3,5" the
// comma stops the reading, so the entries are 3 and 0: H100 is still a number, and one box
// appears. "abc" and empty input both give two zeros and two boxes. \x1a ends the input, so
// "12\x1a" followed by 10 reads as 12 and 0.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, TamrelRun,
    ::testing::Values(
        Case{"100\n10\n", {"416.386597", "252.944092", "0.625440", "477.951080"}, ""},
        Case{"100 10\n", {"416.386597", "252.944092", "0.625440", "477.951080"}, ""},
        Case{"\n\n100\n\n10\n", {"416.386597", "252.944092", "0.625440", "477.951080"}, ""},
        Case{"500\n30\n", {"529.215210", "225.629684", "0.855195", "683.893982"}, ""},
        Case{"30\n30\n", {"303.585541", "0.000000", "3.562100", "1475.128052"}, ""},
        Case{"8\n30\n", {"128.403366", "-175.182159", "4.601989", "1047.030151"}, ""},
        Case{"0.41\n0.405\n", {"-1903.009155", "260.957153", "0.567106", "-865.181091"}, ""},
        Case{"0.4\n0.41\n", {"-7316.633789", "-5413.625000", "-11336.993164", "82268592.000000"}, ""},
        Case{"0\n10\n", {"-NAN", "-NAN", "-NAN", "-NAN"}, boxes(1, "DOMAIN")},
        Case{"100\n-1\n", {"416.386597", "-NAN", "-NAN", "-NAN"}, boxes(2, "DOMAIN")},
        Case{"1e39\n10\n", {"268335.593750", "268172.156250", "1318433536.000000", "353861785092096.000000"},
             boxes(1, "OVERFLOW")},
        Case{"3,5\n10\n", {"-67.579422", "-NAN", "-NAN", "-NAN"}, boxes(1, "DOMAIN")},
        Case{"abc\n100\n", {"-NAN", "-NAN", "-NAN", "-NAN"}, boxes(2, "DOMAIN")},
        Case{"", {"-NAN", "-NAN", "-NAN", "-NAN"}, boxes(2, "DOMAIN")},
        Case{"12\x1a" "10\n", {"190.138885", "-NAN", "-NAN", "-NAN"}, boxes(1, "DOMAIN")}));

// A terminal's environment changes nothing on pipes: no window, Windows ANSI text.
TEST(TamrelOnPipes, WritesPlainTextInATerminalsEnvironment) {
  // The program gets these two variables and, if it runs through an emulator, those the emulator
  // needs; nothing else is passed on.
  const std::vector<std::string> terminal = {"TERM=xterm-256color", "LANG=C.UTF-8"};
  const RunResult r = run_program(TAMREL_PATH, "100\n10\n", terminal);
  // The same values as for "100\n10\n" in the test process's own environment.
  EXPECT_EQ(r.out, whole_dialogue({"416.386597", "252.944092", "0.625440", "477.951080"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
}

// Output that cannot be written and input that cannot be read are reported
// once the dialogue is over, with the system's reason, unless the
// floating-point stop ends the run first.
class TamrelOutputFails : public ::testing::TestWithParam<FailedOutput> {};

// Besides the text and the status, this overload checks that standard output yielded nothing and
// which signal, if any, ended the run.
TEST_P(TamrelOutputFails, SaysWhyAndEndsWithItsStatus) { expect_run_as_described(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Outputs, TamrelOutputFails,
    ::testing::Values(
        FailedOutput{"FullDevice", TAMREL_PATH, "100\n10\n", {.output = Output::full_device},
                     "tamrel: No space left on device\r\n", 1, 0},
        FailedOutput{"NoDescriptor", TAMREL_PATH, "100\n10\n", {.output = Output::closed},
                     "tamrel: Bad file descriptor\r\n", 1, 0},
        FailedOutput{"ReaderGoneAndSigpipeIgnored", TAMREL_PATH, "100\n10\n",
                     {.output = Output::reader_gone, .sigpipe_ignored = true}, "tamrel: Broken pipe\r\n", 1, 0},
        FailedOutput{"ReaderGone", TAMREL_PATH, "100\n10\n", {.output = Output::reader_gone}, "", -1, SIGPIPE},
        FailedOutput{"FullDeviceAfterABox", TAMREL_PATH, "0\n10\n", {.output = Output::full_device},
                     boxes(1, "DOMAIN") + "tamrel: No space left on device\r\n", 1, 0},
        // A read error ends the input as its end does: every entry is zero.
        FailedOutput{"InputDirectoryAndNoDescriptor", TAMREL_PATH, "", {.output = Output::closed, .input = Input::directory},
                     boxes(2, "DOMAIN") + "tamrel: standard input: Is a directory\r\ntamrel: Bad file descriptor\r\n", 1,
                     0},
        FailedOutput{"FullDeviceAndTheStop", DIRECT_H_CALL_PATH, "", {.output = Output::full_device},
                     "direct_h_call: log10: SING error\r\ndirect_h_call: Floating Point: Overflow\r\n", 3, 0}),
    test_support::ByName());

// Boxes that cannot be written make the run a failure too, said as far as
// standard error still takes it; the stop's status stands before it.
class TamrelStreamFails : public ::testing::TestWithParam<FailedStream> {};

// Here standard output is left unchecked, and the run must end by itself, not by a signal.
TEST_P(TamrelStreamFails, SaysWhyAndEndsWithItsStatus) { expect_run_as_described(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Streams, TamrelStreamFails,
    ::testing::Values(
        FailedStream{"ErrorFullDevice", TAMREL_PATH, "0\n10\n", {.error_output = Output::full_device}, "", 1},
        FailedStream{"ErrorClosed", TAMREL_PATH, "0\n10\n", {.error_output = Output::closed}, "", 1},
        FailedStream{"ErrorFullDeviceNeverWritten", TAMREL_PATH, "100\n10\n", {.error_output = Output::full_device},
                     "", 0},
        FailedStream{"ErrorFullDeviceAndTheStop", DIRECT_H_CALL_PATH, "", {.error_output = Output::full_device}, "",
                     3}),
    test_support::ByName());

// The stop on working streams, as the measure for the two cases above in which a stream fails.
TEST(TamrelStop, DirectCallOfHWithPointFourStopsOnOverflow) {
  const RunResult r = run_program(DIRECT_H_CALL_PATH, "");
  // The line written before the stop must still come out, although the run does not end normally.
  EXPECT_EQ(r.out, "H(0.4)\r\n");
  // The log10 box does not end the run; the Overflow that follows it does, and its line comes
  // second.
  EXPECT_EQ(r.err, "direct_h_call: log10: SING error\r\ndirect_h_call: Floating Point: Overflow\r\n");
  EXPECT_EQ(r.exit_status, 3);
}

}  // namespace
