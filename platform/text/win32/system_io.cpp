// The text layer's files are the Windows standard handles. A console gets
// its text as UTF-16 through WriteConsoleW, so the glyphs show whatever code
// page the console is set to; files and pipes get the bytes as they are.
#include "platform/text/system_io.hpp"

#include <windows.h>

#include "platform/text/utf8.hpp"

namespace text {
namespace {

HANDLE handle_of(int fd) {
  switch (fd) {
    case kStandardInput: return GetStdHandle(STD_INPUT_HANDLE);
    case kStandardOutput: return GetStdHandle(STD_OUTPUT_HANDLE);
    case kStandardError: return GetStdHandle(STD_ERROR_HANDLE);
    default: return INVALID_HANDLE_VALUE;
  }
}

// The most one ReadFile or WriteFile call moves: a console can refuse a
// larger transfer for want of memory of its own.
constexpr DWORD kMostPerCall = 0x10000;

bool is_console(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
         GetConsoleMode(handle, &mode) != 0;
}

int write_bytes(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > kMostPerCall ? kMostPerCall : static_cast<DWORD>(size);
    if (WriteFile(handle, data, chunk, &written, nullptr) == 0) return static_cast<int>(GetLastError());
    if (written == 0) return ERROR_WRITE_FAULT;  // no progress, and no reason given
    data += written;
    size -= written;
  }
  return 0;
}

// The text layer hands a console whole UTF-8 characters; each becomes one
// or two UTF-16 units.
int write_to_console(HANDLE handle, const char* data, std::size_t size) {
  wchar_t units[512];
  while (size > 0) {
    DWORD used = 0;
    while (size > 0 && used + 2 <= sizeof units / sizeof units[0]) {
      const utf8::Decoded d = utf8::decode(std::string_view(data, size));
      const std::size_t length = d.length == 0 ? 1 : d.length;
      const char32_t c = d.length == 0 ? U'\uFFFD' : d.character;
      if (c >= 0x10000) {
        units[used++] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        units[used++] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        units[used++] = static_cast<wchar_t>(c);
      }
      data += length;
      size -= length;
    }
    for (DWORD done = 0; done < used;) {
      DWORD written = 0;
      if (WriteConsoleW(handle, units + done, used - done, &written, nullptr) == 0) {
        return static_cast<int>(GetLastError());
      }
      if (written == 0) return ERROR_WRITE_FAULT;
      done += written;
    }
  }
  return 0;
}

}  // namespace

bool is_terminal(int fd) noexcept { return is_console(handle_of(fd)); }

ReadResult read_some(int fd, unsigned char* buffer, std::size_t size) noexcept {
  DWORD got = 0;
  const DWORD wanted = size > kMostPerCall ? kMostPerCall : static_cast<DWORD>(size);
  if (ReadFile(handle_of(fd), buffer, wanted, &got, nullptr) != 0) return {static_cast<std::size_t>(got), 0};
  // A pipe whose writer has gone has simply ended.
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE) return {0, 0};
  return {0, error == 0 ? static_cast<int>(ERROR_READ_FAULT) : static_cast<int>(error)};
}

const char* error_text(int error) noexcept {
  static char text[256];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
  if (n == 0) return "Unknown error";
  // One line, as the report is: without the message's own line break and full stop.
  std::size_t length = n;
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ' ||
                        text[length - 1] == '.')) {
    --length;
  }
  text[length] = '\0';
  return text;
}

// A write to a pipe without a reader fails with an error on Windows anyway.
void keep_running_when_reader_leaves() noexcept {}

int write_all(int fd, const char* data, std::size_t size) noexcept {
  const HANDLE handle = handle_of(fd);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  return is_console(handle) ? write_to_console(handle, data, size) : write_bytes(handle, data, size);
}

// Files the program opens get handles of their own, never a standard one.
void reserve_standard_descriptors() noexcept {}

// The console shows CR LF as one line break; files and pipes get it as DOS had it.
std::string_view line_end(int) noexcept { return "\r\n"; }

}  // namespace text
