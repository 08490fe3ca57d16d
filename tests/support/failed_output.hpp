// Runs whose standard output cannot be written, for either program: the
// case, and what is checked of its run.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/run_program.hpp"

namespace test_support {

struct FailedOutput {
  const char* name;
  const char* program;
  const char* entries;
  RunOptions options;
  std::string err;  // everything on standard error
  int status;       // -1 when a signal ends the run
  int signal;
};

inline void PrintTo(const FailedOutput& c, std::ostream* os) { *os << c.name; }

// Nothing is read from standard output, whatever the program wrote there.
inline void expect_run_as_described(const FailedOutput& c) {
  const RunResult r = run_program(c.program, c.entries, c.options);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.exit_status, c.status);
  EXPECT_EQ(r.signal, c.signal);
}

// Runs where standard error cannot be written or standard input cannot be
// read: what standard output gets is the dialogue's own business.
struct FailedStream {
  const char* name;
  const char* program;
  const char* entries;
  RunOptions options;
  std::string err;  // everything on standard error
  int status;
};

inline void PrintTo(const FailedStream& c, std::ostream* os) { *os << c.name; }

inline void expect_run_as_described(const FailedStream& c) {
  const RunResult r = run_program(c.program, c.entries, c.options);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.exit_status, c.status);
  EXPECT_EQ(r.signal, 0);
}

}  // namespace test_support
