#include "platform/text_window/program_file.hpp"

#include <cstring>

#include "platform/text/utf8.hpp"

namespace text_window {
namespace {

// C0 controls, DEL and the C1 controls (U+0080 to U+009F) can all start
// terminal commands.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Copies at most `capacity` bytes of text into out, cut only between
// characters, each control character and each byte of a broken sequence
// replaced by one '?', as it is one character shown. Returns the length.
std::size_t copy_safely(std::string_view text, char* out, std::size_t capacity) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size();) {
    const text::utf8::Decoded d = text::utf8::decode(text.substr(i));
    const std::size_t taken = d.length == 0 ? 1 : d.length;
    const bool replaced = d.length == 0 || is_control(d.character);
    if (used + (replaced ? 1 : taken) > capacity) break;
    if (replaced) {
      out[used++] = '?';
    } else {
      std::memcpy(out + used, text.data() + i, taken);
      used += taken;
    }
    i += taken;
  }
  return used;
}

std::string_view without_exe(std::string_view name) {
  constexpr std::string_view kExe = ".exe";
  if (name.size() <= kExe.size()) return name;
  const std::size_t stem = name.size() - kExe.size();
  for (std::size_t i = 0; i < kExe.size(); ++i) {
    if ((name[stem + i] | 0x20) != kExe[i]) return name;
  }
  return {name.data(), stem};
}

std::string_view file_name(std::string_view path, ProgramFile::PathStyle style) {
  const bool windows = style == ProgramFile::PathStyle::windows;
  const std::size_t slash = path.find_last_of(windows ? std::string_view("\\/") : std::string_view("/"));
  const std::string_view name =
      slash == std::string_view::npos ? path : std::string_view(path.data() + slash + 1, path.size() - slash - 1);
  return windows ? without_exe(name) : name;
}

}  // namespace

ProgramFile::ProgramFile(std::string_view path, PathStyle style) {
  title_length_ = copy_safely(path, title_, kMaxTitle);
  name_length_ = copy_safely(file_name(path, style), name_, kMaxTitle);
}

}  // namespace text_window
