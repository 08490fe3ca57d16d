#include <windows.h>

#include "platform/text_window/program_file.hpp"

namespace text_window {

// The path comes in UTF-16 and is kept in UTF-8, as on the other systems,
// so that no character is lost to the ANSI code page on the way.
ProgramPath running_program_path(char (&buffer)[ProgramFile::kMaxPath]) {
  wchar_t wide[MAX_PATH * 4];
  const DWORD units = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
  const int n = units == 0 ? 0
                           : WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(units), buffer, sizeof buffer,
                                                 nullptr, nullptr);
  return {std::string_view(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), ProgramFile::PathStyle::windows};
}

}  // namespace text_window
