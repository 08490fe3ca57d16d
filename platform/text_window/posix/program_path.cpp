#include <sys/auxv.h>
#include <unistd.h>

#include "platform/text_window/program_file.hpp"

namespace text_window {

ProgramFile::ProgramFile() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n > 0) {
    *this = ProgramFile(std::string_view(path, static_cast<std::size_t>(n)));
    return;
  }
  // A root without /proc mounted (a container's, a chroot's) still has the
  // path the program was started by.
  const auto* started_as = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  *this = ProgramFile(started_as != nullptr ? std::string_view(started_as) : std::string_view("tamrel"));
}

}  // namespace text_window
