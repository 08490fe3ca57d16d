// The terminal's bytes as the key decoder takes them, over pipes and a
// pseudo-terminal: in order, the gap between the bytes of one key, the
// input's end, what breaks a wait, and what a reader leaves unread.
#include "platform/terminal/posix/key_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string_view>
#include <thread>

#include "support/by_name.hpp"

namespace {

using terminal::KeyReader;
using text::KeySource;

constexpr int kShortGapMs = 5;

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    close_writer();
    ::close(fds_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int reader() const { return fds_[0]; }
  int writer() const { return fds_[1]; }
  void put(std::string_view bytes) const {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_writer() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  int unread() const {
    int n = -1;
    ::ioctl(fds_[0], FIONREAD, &n);
    return n;
  }

 private:
  int fds_[2] = {-1, -1};
};

// The ways a reader is made: either way of reading, with a wake descriptor or
// without. Each case below runs for every way that can show its fault.
struct Way {
  const char* name;  // the case's name
  bool byte_at_a_time;
  bool woken;
};
constexpr Way kWokenWays[] = {{"BufferedWoken", false, true}, {"AByteAtATimeWoken", true, true}};
constexpr Way kUnwokenWays[] = {{"Buffered", false, false}, {"AByteAtATime", true, false}};

void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

// A reader of `fd` the way asked for, with a wake descriptor of its own.
class Reader {
 public:
  Reader(int fd, const Way& way)
      : keys_(fd, {.gap_ms = kShortGapMs,
                   .wake_fd = way.woken ? wake_.reader() : terminal::kNoWake,
                   .byte_at_a_time = way.byte_at_a_time}) {}
  KeyReader* operator->() { return &keys_; }
  const Pipe& wake() const { return wake_; }

 private:
  Pipe wake_;
  KeyReader keys_;
};

// Cases for every way, and those for the ways with a wake descriptor or
// without one only.
class KeyReaderEveryWay : public ::testing::TestWithParam<Way> {};
class KeyReaderWoken : public ::testing::TestWithParam<Way> {};
class KeyReaderUnwoken : public ::testing::TestWithParam<Way> {};

TEST_P(KeyReaderEveryWay, GivesTheBytesInOrderAndSoonOnesWithinTheGap) {
  Pipe keys;
  Reader reader(keys.reader(), GetParam());
  keys.put("a\x1b[A\xC3\xA9");
  EXPECT_EQ(reader->get(), 'a');
  EXPECT_EQ(reader->get(), 0x1B);
  EXPECT_EQ(reader->get_soon(), '[');
  EXPECT_EQ(reader->get_soon(), 'A');
  EXPECT_EQ(reader->get(), 0xC3);
  EXPECT_EQ(reader->get_soon(), 0xA9);
}

// A lone Esc: nothing comes within the gap, and the input goes on.
TEST_P(KeyReaderEveryWay, GapWithNothingInItIsAnEndForThatKeyOnly) {
  Pipe keys;
  Reader reader(keys.reader(), GetParam());
  keys.put("\x1b");
  EXPECT_EQ(reader->get(), 0x1B);
  EXPECT_EQ(reader->get_soon(), text::kEnd);
  keys.put("x");
  EXPECT_EQ(reader->get(), 'x');
}

TEST(KeyReader, AByteAtATimeLeavesWhatFollowsUnread) {
  struct Case {
    bool byte_at_a_time;
    int unread_after_one;
  };
  for (const Case c : {Case{true, 3}, Case{false, 0}}) {
    SCOPED_TRACE(c.byte_at_a_time ? "a byte at a time" : "buffered");
    Pipe keys;
    KeyReader reader(keys.reader(), {.byte_at_a_time = c.byte_at_a_time});
    keys.put("xls\n");
    EXPECT_EQ(reader.get(), 'x');
    EXPECT_EQ(keys.unread(), c.unread_after_one);
  }
}

// --- the end of the input -------------------------------------------------------

TEST_P(KeyReaderEveryWay, EndOfFileEndsTheInputAfterTheBytesBeforeIt) {
  Pipe keys;
  Reader reader(keys.reader(), GetParam());
  keys.put("ab");
  keys.close_writer();
  EXPECT_EQ(reader->get(), 'a');
  EXPECT_EQ(reader->get_soon(), 'b');
  EXPECT_EQ(reader->get(), text::kEnd);
  EXPECT_EQ(reader->get_soon(), text::kEnd);
  EXPECT_EQ(reader->get(), text::kEnd);
}

// A read that fails ends the input too, as EIO does on a terminal that
// has hung up: here the controller of a pseudo-terminal whose device side
// has closed.
TEST_P(KeyReaderEveryWay, FailedReadEndsTheInput) {
  const int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(controller, 0);
  ASSERT_EQ(::grantpt(controller), 0);
  ASSERT_EQ(::unlockpt(controller), 0);
  const int device = ::open(::ptsname(controller), O_RDWR | O_NOCTTY);
  ASSERT_GE(device, 0);
  Reader reader(controller, GetParam());
  ASSERT_EQ(::write(device, "q", 1), 1);
  EXPECT_EQ(reader->get(), 'q');
  ::close(device);
  EXPECT_EQ(reader->get(), text::kEnd);
  EXPECT_EQ(reader->get_soon(), text::kEnd);
  ::close(controller);
}

// --- what breaks a wait ------------------------------------------------------------

// The wake descriptor is looked at first: the wait looks at what the
// signal left before the key that came with it, which is read after that.
TEST_P(KeyReaderWoken, WakeDescriptorInterruptsAWait) {
  Pipe keys;
  Reader reader(keys.reader(), GetParam());
  std::thread signal_handler([&reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reader.wake().put("!");
  });
  EXPECT_EQ(reader->get(), KeySource::kInterrupted);
  signal_handler.join();

  keys.put("k");
  EXPECT_EQ(reader->get(), KeySource::kInterrupted);
  char woken;
  ASSERT_EQ(::read(reader.wake().reader(), &woken, 1), 1);
  EXPECT_EQ(reader->get(), 'k');
}

int g_key_writer = -1;
void put_key(int) { [[maybe_unused]] const ssize_t n = ::write(g_key_writer, "k", 1); }

// Without a wake descriptor nothing looks at a signal that breaks the wait
// (one handled without SA_RESTART): the wait goes on, to the key.
TEST_P(KeyReaderUnwoken, WithoutAWakeDescriptorAWaitGoesOnThroughSignals) {
  Pipe keys;
  Reader reader(keys.reader(), GetParam());
  g_key_writer = keys.writer();
  struct sigaction action {};
  action.sa_handler = put_key;
  sigemptyset(&action.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGALRM, &action, &before), 0);
  const itimerval soon{{0, 0}, {0, 20'000}};
  ::setitimer(ITIMER_REAL, &soon, nullptr);
  EXPECT_EQ(reader->get(), 'k');
  ::sigaction(SIGALRM, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Woken, KeyReaderEveryWay, ::testing::ValuesIn(kWokenWays), test_support::ByName());
INSTANTIATE_TEST_SUITE_P(Unwoken, KeyReaderEveryWay, ::testing::ValuesIn(kUnwokenWays), test_support::ByName());
INSTANTIATE_TEST_SUITE_P(Ways, KeyReaderWoken, ::testing::ValuesIn(kWokenWays), test_support::ByName());
INSTANTIATE_TEST_SUITE_P(Ways, KeyReaderUnwoken, ::testing::ValuesIn(kUnwokenWays), test_support::ByName());

// --- the gap ESCDELAY asks for ------------------------------------------------------

TEST(EscapeDelay, TakesMillisecondsWithinLimitsAndTheUsualGapOtherwise) {
  struct Case {
    const char* setting;  // nullptr: unset
    int gap_ms;
  };
  const Case cases[] = {
      {nullptr, terminal::kUsualGapMs}, {"", terminal::kUsualGapMs},     {"10", 10}, {"0", 0}, {"25000", 10'000},
      {"-5", terminal::kUsualGapMs},    {"10ms", terminal::kUsualGapMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting == nullptr ? "unset" : c.setting);
    if (c.setting == nullptr) {
      ::unsetenv("ESCDELAY");
    } else {
      ::setenv("ESCDELAY", c.setting, 1);
    }
    EXPECT_EQ(terminal::escape_delay_ms(), c.gap_ms);
  }
  ::unsetenv("ESCDELAY");
}

}  // namespace
