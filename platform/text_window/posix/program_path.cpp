#include <unistd.h>

#include "platform/text_window/program_file.hpp"

namespace text_window {

ProgramPath running_program_path(char (&buffer)[ProgramFile::kMaxPath]) {
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  return {std::string_view(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), ProgramFile::PathStyle::posix};
}

}  // namespace text_window
