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

// Copies at most `capacity` bytes of text into out, cut only between
// characters, each byte of a control character or of a broken sequence
// replaced by '?'. Returns the length.
std::size_t copy_safely(std::string_view text, char* out, std::size_t capacity) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequence_length(text, i);
    const std::size_t taken = length == 0 ? 1 : length;
    if (used + taken > capacity) break;
    if (length == 0 || is_control(std::string_view(text.data() + i, length))) {
      for (std::size_t k = 0; k < taken; ++k) out[used++] = '?';
    } else {
      std::memcpy(out + used, text.data() + i, length);
      used += length;
    }
    i += taken;
  }
  return used;
}

}  // namespace

ProgramFile::ProgramFile() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  *this = ProgramFile(n > 0 ? std::string_view(path, static_cast<std::size_t>(n)) : std::string_view("tamrel"));
}

ProgramFile::ProgramFile(std::string_view path) {
  title_length_ = copy_safely(path, title_, kMaxTitle);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : std::string_view(path.data() + slash + 1, path.size() - slash - 1);
  name_length_ = copy_safely(name, name_, kMaxTitle);
}

}  // namespace win
