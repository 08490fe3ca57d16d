// A program run on a pseudo-terminal of its own, driven from the master side
// as a user at a terminal would drive it.
#pragma once

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pty_harness {

// Long enough for a loaded CI machine; waits end as soon as their condition
// holds, so the figure only matters when something is wrong.
inline constexpr std::chrono::milliseconds kPatience{10'000};

// Owns one file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  int release() noexcept;
  void reset(int fd = -1) noexcept;

 private:
  int fd_ = -1;
};

// How a process ended: the status it exited with, or the signal that ended it.
struct ProcessEnd {
  enum class Kind { exited, signalled };
  Kind kind = Kind::exited;
  int code = 0;

  static constexpr ProcessEnd exited(int status) { return {Kind::exited, status}; }
  static constexpr ProcessEnd signalled(int signal_number) { return {Kind::signalled, signal_number}; }
  bool operator==(const ProcessEnd&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ProcessEnd& end);

// How the program is started on the terminal.
enum class Job {
  // It leads the terminal's session itself (see PtySession).
  session_leader,
  // A job of a shell with job control, in a process group of its own, as
  // `program` leaves it: in the terminal's foreground, or, as `program &`
  // leaves it, in the background, where reading the terminal or changing
  // its settings stops it until the shell brings it to the foreground.
  shell_foreground,
  shell_background,
};

struct Command {
  std::string program;                   // a path; no search of PATH; after the harness's emulator, if any
  std::vector<std::string> arguments;    // after argv[0], which is the program
  std::vector<std::string> environment;  // the whole environment, "NAME=value"
  // Standard output goes to this file (created or emptied) instead of the
  // terminal; standard input and standard error stay on the terminal.
  std::optional<std::string> stdout_path;
  Job job = Job::session_leader;
};

// One pseudo-terminal and at most one program on it. The program leads a
// session of its own with the terminal as its controlling terminal and its
// process group in the foreground, so keys such as Ctrl+C reach it as
// signals. That process group is orphaned (its parent is in another
// session), so the kernel discards SIGTSTP, SIGTTIN and SIGTTOU whose
// action is the default instead of stopping the program.
//
// Started as a shell's job instead, the program has a small shell above it
// that leads the session and does what an interactive shell does for job
// control: when the job stops, the shell takes the terminal into its own
// foreground and puts back the settings it had at the start (its own line
// mode, as readline would); bring_to_foreground() is its `fg`. There the
// stop signals stop the program as they do under a real shell.
//
// The slave side stays open here for the whole session: its settings can be
// read after the program has ended, and the terminal never hangs up.
// Everything the program shows is collected while any wait below runs. A
// program still running when the session goes away is killed and reaped.
class PtySession {
 public:
  PtySession(const termios& settings, const winsize& size);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Throws std::system_error when the program cannot be started.
  void start(const Command& command);
  pid_t pid() const { return pid_; }

  // The terminal's current settings, as the program sees them.
  termios settings() const;
  // Bytes as typed at the keyboard: Enter is "\r".
  void type(std::string_view keys);
  void send_signal(int signal_number);
  // The terminal's window size changes, as when its window is resized: the
  // kernel sends SIGWINCH to the terminal's foreground process group.
  void resize(const winsize& size);
  // Waits until the program is stopped (by a signal, or by job control).
  bool wait_until_stopped(std::chrono::milliseconds timeout = kPatience);
  // As a shell's `fg`, for a program started as a shell's job: the job's
  // process group takes the terminal's foreground and is continued.
  void bring_to_foreground();
  // False for a signal that the program's emulator has no number for (qemu's
  // user mode cannot pass on the last two real-time signals).
  static bool can_send_signal(int signal_number);
  // Bytes typed but not read by anyone: complete lines in canonical mode,
  // every byte otherwise. What a program leaves here, the shell would read.
  std::size_t unread_input() const;

  // Waits until text has been shown after the previous match; on success
  // the next search starts after this match.
  bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = kPatience);
  // Waits until the program sleeps until input comes on its descriptor fd:
  // in read() of fd, or in poll(), ppoll(), select() or pselect() that
  // watch fd for input and have no timeout (a wait with a timeout, such as
  // the pause after an Esc that may start a key sequence, ends by itself).
  bool wait_until_reading(int fd, std::chrono::milliseconds timeout = kPatience);
  // Waits until condition() holds, collecting output meanwhile. Once the
  // program has ended, condition() has one more look after its last output
  // has been collected; false when it still does not hold, or on timeout.
  bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kPatience);
  bool wait_for_settings(const std::function<bool(const termios&)>& wanted,
                         std::chrono::milliseconds timeout = kPatience);
  // Empty when the program is still running after the timeout.
  std::optional<ProcessEnd> wait_for_end(std::chrono::milliseconds timeout = kPatience);

  // Everything shown after the previous match, including what the program
  // wrote just before a wait ended; taking it counts as a match.
  std::string take_rest_of_output();
  // Once this returns, output() holds everything the program wrote before
  // the call. Does nothing after hang_up().
  void collect_output() { catch_up_with_terminal(); }
  // Closes the master side, as a terminal emulator does when its window is
  // closed: the kernel hangs the terminal up and sends the program SIGHUP.
  // From then on nothing can be typed, and the slave side's settings can no
  // longer be read; the waits still see the program end.
  void hang_up();
  // Everything shown so far, and what of it came after the previous match.
  const std::string& output() const { return output_; }
  std::string_view unmatched_output() const;
  // How the program ended, once a wait has seen it end.
  const std::optional<ProcessEnd>& end() const { return end_; }

 private:
  enum class Progress { waiting, done, impossible };
  bool pump_until(const std::function<Progress()>& check, std::chrono::milliseconds timeout);
  void read_available();
  bool reap();
  void catch_up_with_terminal();
  void start_as_job(const Command& command, char* const argv[], char* const envp[], int stdout_fd);
  // The process this one waits for: the program, or the shell above it.
  pid_t child() const { return shell_pid_ > 0 ? shell_pid_ : pid_; }

  UniqueFd master_;
  UniqueFd slave_;
  pid_t pid_ = -1;
  pid_t shell_pid_ = -1;   // the shell of a program started as a job
  UniqueFd shell_orders_;  // where the shell takes its orders (`fg`)
  UniqueFd shell_report_;  // how the job ended, as the shell saw it
  std::optional<ProcessEnd> end_;
  std::string output_;
  std::size_t matched_ = 0;
  unsigned sync_count_ = 0;
};

// Canonical, echoing settings unlike both the kernel's defaults for a new
// pseudo-terminal and the modes the programs set for themselves, so that
// neither a reset to "sane" settings nor a mode left behind passes for a
// restore.
termios distinctive_settings();

// Bytes as C string escapes, to show in a failure message.
std::string printable(std::string_view bytes);

// One line per differing field (flag words in hex, c_cc by name); empty
// when c_iflag, c_oflag, c_cflag, c_lflag and c_cc are all equal.
std::string settings_differences(const termios& expected, const termios& actual);

}  // namespace pty_harness
