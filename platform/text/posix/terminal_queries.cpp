// What a descriptor is and how its terminal ends lines, as the terminal's
// settings say.
#include <termios.h>
#include <unistd.h>

#include <string_view>

#include "platform/text/system_io.hpp"

namespace text {

bool is_terminal(int fd) noexcept { return ::isatty(fd) == 1; }

std::string_view line_end(int fd) noexcept {
  termios settings{};
  if (::tcgetattr(fd, &settings) == 0 && (settings.c_oflag & OPOST) != 0 && (settings.c_oflag & ONLCR) != 0) {
    return "\n";
  }
  return "\r\n";
}

}  // namespace text
