// quinlar.js and tamrel.js under node when standard output cannot be
// written: the Linux programs' runs, with what node makes of them. node
// ignores SIGPIPE for every program it runs, so a reader that has gone is
// a failed write like any other (as on Windows), and it opens /dev/null in
// place of a standard stream that is closed when it starts, so a program
// never finds its output closed: its text goes nowhere, and the run ends
// as a complete one.
#include <gtest/gtest.h>

#include <string>

#include "support/by_name.hpp"
#include "support/failed_output.hpp"

namespace {

using test_support::FailedOutput;
using test_support::FailedStream;
using test_support::Output;

constexpr const char* kQuinlarSample = "100\n1\n10\n0.1\n";
constexpr const char* kQuinlarStop = "100\n1e38\n10\n0\n";
constexpr const char* kQuinlarStopLines = "Floating point error: Overflow.\r\nAbnormal program termination\r\n";
constexpr const char* kTamrelSample = "100\n10\n";
constexpr const char* kTamrelStopLines =
    "direct_h_call: log10: SING error\r\ndirect_h_call: Floating Point: Overflow\r\n";

class NodeOutputFails : public ::testing::TestWithParam<FailedOutput> {};

TEST_P(NodeOutputFails, SaysWhyAndEndsWithItsStatus) { test_support::expect_run_as_described(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    NodeOutputs, NodeOutputFails,
    ::testing::Values(
        FailedOutput{"QuinlarFullDevice", QUINLAR_PATH, kQuinlarSample, {.output = Output::full_device},
                     "quinlar: No space left on device\r\n", 1, 0},
        FailedOutput{"QuinlarReaderGone", QUINLAR_PATH, kQuinlarSample, {.output = Output::reader_gone},
                     "quinlar: Broken pipe\r\n", 1, 0},
        FailedOutput{"QuinlarReaderGoneAndSigpipeIgnored", QUINLAR_PATH, kQuinlarSample,
                     {.output = Output::reader_gone, .sigpipe_ignored = true}, "quinlar: Broken pipe\r\n", 1, 0},
        FailedOutput{"QuinlarFullDeviceAfterAReport", QUINLAR_PATH, "0\n1\n10\n0.1\n", {.output = Output::full_device},
                     "log10: DOMAIN error\r\nquinlar: No space left on device\r\n", 1, 0},
        FailedOutput{"QuinlarNoDescriptor", QUINLAR_PATH, kQuinlarSample, {.output = Output::closed}, "", 0, 0},
        FailedOutput{"QuinlarFullDeviceAndTheStop", QUINLAR_PATH, kQuinlarStop, {.output = Output::full_device},
                     kQuinlarStopLines, 3, 0},
        FailedOutput{"QuinlarNoDescriptorAndTheStop", QUINLAR_PATH, kQuinlarStop, {.output = Output::closed},
                     kQuinlarStopLines, 3, 0},
        FailedOutput{"QuinlarReaderGoneAndTheStop", QUINLAR_PATH, kQuinlarStop, {.output = Output::reader_gone},
                     kQuinlarStopLines, 3, 0},
        FailedOutput{"TamrelFullDevice", TAMREL_PATH, kTamrelSample, {.output = Output::full_device},
                     "tamrel: No space left on device\r\n", 1, 0},
        FailedOutput{"TamrelReaderGone", TAMREL_PATH, kTamrelSample, {.output = Output::reader_gone},
                     "tamrel: Broken pipe\r\n", 1, 0},
        FailedOutput{"TamrelFullDeviceAfterABox", TAMREL_PATH, "0\n10\n", {.output = Output::full_device},
                     "tamrel: log10: DOMAIN error\r\ntamrel: No space left on device\r\n", 1, 0},
        FailedOutput{"TamrelFullDeviceAndTheStop", DIRECT_H_CALL_PATH, "", {.output = Output::full_device},
                     kTamrelStopLines, 3, 0},
        FailedOutput{"TamrelReaderGoneAndTheStop", DIRECT_H_CALL_PATH, "", {.output = Output::reader_gone},
                     kTamrelStopLines, 3, 0}),
    test_support::ByName());

// Standard error closed at the start is node's /dev/null too: the reports
// go nowhere and the run ends as a complete one.
class NodeStreamFails : public ::testing::TestWithParam<FailedStream> {};

TEST_P(NodeStreamFails, EndsAsNodeLetsIt) { test_support::expect_run_as_described(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    NodeStreams, NodeStreamFails,
    ::testing::Values(
        FailedStream{"QuinlarErrorClosed", QUINLAR_PATH, "0\n1\n10\n0.1\n", {.error_output = Output::closed}, "", 0},
        FailedStream{"TamrelErrorClosed", TAMREL_PATH, "0\n10\n", {.error_output = Output::closed}, "", 0}),
    test_support::ByName());

}  // namespace
