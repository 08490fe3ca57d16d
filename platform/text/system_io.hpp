// What the text layer needs of the system's files, one implementation per
// platform. Files are named by small numbers as POSIX descriptors are; the
// standard streams are 0, 1 and 2 everywhere.
#pragma once

#include <cstddef>

namespace text {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Whether fd is an interactive terminal (a Windows console).
bool is_terminal(int fd) noexcept;

// Reads what fd has, up to size bytes, retrying after signals: the number
// of bytes read, 0 at the end of the input, or the system's error number
// negated when the read fails.
long read_some(int fd, unsigned char* buffer, std::size_t size) noexcept;

// The system's text for an error number that write_all() returned.
const char* error_text(int error) noexcept;

// Lets a write to a pipe whose reader has gone fail with an error instead of
// ending the program, for the writes that must be tried whatever happens.
void keep_running_when_reader_leaves() noexcept;

}  // namespace text
