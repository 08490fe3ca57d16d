#include <windows.h>

#include "platform/text_window/program_file.hpp"

namespace text_window {

// The path comes in UTF-16 and is kept in UTF-8, as on the other systems,
// so that no character is lost to the ANSI code page on the way.
ProgramFile::ProgramFile() {
  wchar_t wide[MAX_PATH * 4];
  const DWORD units = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
  char path[sizeof wide / sizeof wide[0] * 3];
  const int n = units == 0 ? 0
                           : WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(units), path, sizeof path,
                                                 nullptr, nullptr);
  *this = ProgramFile(n > 0 ? std::string_view(path, static_cast<std::size_t>(n)) : std::string_view("tamrel"),
                      PathStyle::windows);
}

}  // namespace text_window
