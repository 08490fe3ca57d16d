#include <sys/auxv.h>
#include <unistd.h>

#include "platform/text_window/program_file.hpp"

namespace text_window {

ProgramPath running_program_path(char (&buffer)[ProgramFile::kMaxPath]) {
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n > 0) return {std::string_view(buffer, static_cast<std::size_t>(n)), ProgramFile::PathStyle::posix};
  // A root without /proc mounted (a container's, a chroot's) still has the
  // path the program was started by.
  const auto* started_as = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  return {started_as != nullptr ? std::string_view(started_as) : std::string_view(), ProgramFile::PathStyle::posix};
}

}  // namespace text_window
