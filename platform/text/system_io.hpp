// What the text layer needs of the system's files and terminals: declared
// here once for every host, defined in each host's folder (posix/, win32/,
// web/). The host folders' only other parts are the terminal's character
// set, declared with the rest of it in code_pages.hpp, and the one question
// only a WebAssembly module's host is asked (web/host.hpp). Files are named
// by small numbers as POSIX descriptors are; the standard streams are 0, 1
// and 2 everywhere. A failure is given as the system's error number, always
// positive, and 0 stands for none.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Whether fd is an interactive terminal (a Windows console).
bool is_terminal(int fd) noexcept;

// What one read gave: `size` bytes, none at the end of the input or when
// the read failed, and the system's error number when it failed, or 0.
struct ReadResult {
  std::size_t size;
  int error;
};

// Reads what fd has, up to size bytes, retrying after signals.
ReadResult read_some(int fd, unsigned char* buffer, std::size_t size) noexcept;

// Writes bytes to a descriptor, retrying after signals. Returns 0, or the
// system's error number when a write fails. Safe in a signal handler.
int write_all(int fd, const char* data, std::size_t size) noexcept;

// The system's text for an error number that read_some() or write_all()
// gave.
const char* error_text(int error) noexcept;

// Lets a write to a pipe whose reader has gone fail with an error instead of
// ending the program, for the writes that must be tried whatever happens.
void keep_running_when_reader_leaves() noexcept;

// Where files are numbered as POSIX descriptors: opens /dev/null,
// read-only, on each standard descriptor that is closed, so that no file the
// program opens takes its place (output meant for standard output would land
// in it); writes to it still fail, with EBADF. Windows' standard handles are
// never reused, so there it does nothing.
void reserve_standard_descriptors() noexcept;

// The line end that shows one line break on fd. A terminal whose output
// processing turns LF into CR LF (OPOST and ONLCR) gets LF alone: a CR of
// our own on top would show nothing more on screen, but typescripts and logs
// would keep it. Any other terminal, and files and pipes, get CR LF. Looked
// up at each call, as the settings may change while the program runs. Safe
// in a signal handler.
std::string_view line_end(int fd) noexcept;

}  // namespace text
