/*
 * Builds the default program file from Linux's link to the running executable, or from a fixed
 * name when that cannot be read.
 */
#include <unistd.h>

#include "platform/text_window/program_file.hpp"

namespace text_window {

ProgramFile::ProgramFile() {
  char path[4096];
  // readlink() adds no terminating NUL, so its return value is what bounds the view.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  *this = ProgramFile(n > 0 ? std::string_view(path, static_cast<std::size_t>(n)) : std::string_view("tamrel"));
}

}  // namespace text_window
