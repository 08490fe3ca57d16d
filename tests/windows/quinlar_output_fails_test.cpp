// quinlar.exe under Wine when standard output cannot be written: the same
// runs as the Linux program's, with the reasons Windows gives. Windows has
// no SIGPIPE, so a reader that has gone is a failed write like any other.
#include <gtest/gtest.h>

#include <string>

#include "support/by_name.hpp"
#include "support/failed_output.hpp"

namespace {

using test_support::FailedOutput;
using test_support::Output;

constexpr const char* kSample = "100\n1\n10\n0.1\n";
constexpr const char* kStop = "100\n1e38\n10\n0\n";
constexpr const char* kStopLines = "Floating point error: Overflow.\r\nAbnormal program termination\r\n";

class QuinlarExeOutputFails : public ::testing::TestWithParam<FailedOutput> {};

TEST_P(QuinlarExeOutputFails, SaysWhyAndEndsWithItsStatus) { test_support::expect_run_as_described(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Outputs, QuinlarExeOutputFails,
    ::testing::Values(
        FailedOutput{"FullDevice", QUINLAR_PATH, kSample, {.output = Output::full_device}, "quinlar: Disk full\r\n", 1,
                     0},
        FailedOutput{"NoHandle", QUINLAR_PATH, kSample, {.output = Output::closed}, "quinlar: Invalid handle\r\n", 1,
                     0},
        FailedOutput{"ReaderGone", QUINLAR_PATH, kSample, {.output = Output::reader_gone},
                     "quinlar: Pipe not connected\r\n", 1, 0},
        FailedOutput{"FullDeviceAfterAReport", QUINLAR_PATH, "0\n1\n10\n0.1\n", {.output = Output::full_device},
                     "log10: DOMAIN error\r\nquinlar: Disk full\r\n", 1, 0},
        FailedOutput{"FullDeviceAndTheStop", QUINLAR_PATH, kStop, {.output = Output::full_device}, kStopLines, 3, 0},
        FailedOutput{"NoHandleAndTheStop", QUINLAR_PATH, kStop, {.output = Output::closed}, kStopLines, 3, 0},
        FailedOutput{"ReaderGoneAndTheStop", QUINLAR_PATH, kStop, {.output = Output::reader_gone}, kStopLines, 3,
                     0}),
    test_support::ByName());

}  // namespace
