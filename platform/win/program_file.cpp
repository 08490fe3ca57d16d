#include "platform/win/program_file.hpp"

#include <unistd.h>

#include <cstring>

namespace win {
namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when the bytes
// there are not one.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// C0 controls, DEL and the C1 controls (U+0080 to U+009F) can all start
// terminal commands.
bool is_control(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
  return sequence.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

}  // namespace

ProgramFile::ProgramFile() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  *this = ProgramFile(n > 0 ? std::string_view(path, static_cast<std::size_t>(n)) : std::string_view("tamrel"));
}

ProgramFile::ProgramFile(std::string_view path) {
  std::size_t i = 0;
  while (i < path.size()) {
    const std::size_t length = sequence_length(path, i);
    const std::size_t taken = length == 0 ? 1 : length;
    if (title_length_ + taken > kMaxTitle) break;
    if (length == 0 || is_control(path.substr(i, length))) {
      for (std::size_t k = 0; k < taken; ++k) title_[title_length_++] = '?';
    } else {
      std::memcpy(title_ + title_length_, path.data() + i, length);
      title_length_ += length;
    }
    i += taken;
  }
}

std::string_view ProgramFile::name() const {
  const std::string_view t = title();
  const std::size_t slash = t.rfind('/');
  return slash == std::string_view::npos ? t : t.substr(slash + 1);
}

}  // namespace win
