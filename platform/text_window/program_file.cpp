#include "platform/text_window/program_file.hpp"

#include <cstring>

#include "platform/text/utf8.hpp"
#include "platform/text_window/window_layout.hpp"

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

// The length of the name without the given extension (".exe" in any
// case), unless the extension is all there is.
std::size_t without_extension(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size()) return name.size();
  const std::size_t stem = name.size() - extension.size();
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if ((name[stem + i] | 0x20) != extension[i]) return name.size();
  }
  return stem;
}

// The length of the name as the program calls itself: on Windows without
// ".exe", as the module name is; a page or script without ".js" or ".html".
std::size_t name_length(std::string_view name, ProgramFile::PathStyle style) {
  switch (style) {
    case ProgramFile::PathStyle::windows: return without_extension(name, ".exe");
    case ProgramFile::PathStyle::script: {
      const std::size_t without_js = without_extension(name, ".js");
      return without_js != name.size() ? without_js : without_extension(name, ".html");
    }
    default: return name.size();
  }
}

std::string_view last_part(std::string_view path, ProgramFile::PathStyle style) {
  const bool windows = style == ProgramFile::PathStyle::windows;
  const std::size_t slash = path.find_last_of(windows ? std::string_view("\\/") : std::string_view("/"));
  return slash == std::string_view::npos ? path : std::string_view(path.data() + slash + 1, path.size() - slash - 1);
}

// Marks where a title was shortened; plain ASCII, which every host's title
// can show as it is.
constexpr std::string_view kTitleEllipsis = "...";

// Copies text that fits in `capacity` bytes whole; a longer one keeps its
// beginning and its end (the file name) with kTitleEllipsis between, as a
// title bar too short for a title shows it, each character taking its
// bytes for columns. `text` is valid UTF-8. Returns the length written.
// The program makes its one ProgramFile as it starts; the buffers are static
// so that a page's small stack does not have to hold them.
std::size_t shorten_in_the_middle(std::string_view text, char* out, std::size_t capacity) {
  static int lengths[ProgramFile::kMaxPath];
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += static_cast<std::size_t>(lengths[count++])) {
    lengths[count] = static_cast<int>(text::utf8::decode(text.substr(i)).length);
  }
  const layout::TitleFit fit =
      layout::fit_title(lengths, count, static_cast<int>(capacity), static_cast<int>(kTitleEllipsis.size()));
  std::size_t head_bytes = 0, tail_start_byte = 0;
  for (std::size_t c = 0; c < count; ++c) {
    const auto length = static_cast<std::size_t>(lengths[c]);
    if (c < fit.head) head_bytes += length;
    if (c < fit.tail_start) tail_start_byte += length;
  }
  std::size_t used = 0;
  const auto append = [&](std::string_view part) {
    std::memcpy(out + used, part.data(), part.size());
    used += part.size();
  };
  append({text.data(), head_bytes});
  if (fit.shortened) append(kTitleEllipsis);
  append({text.data() + tail_start_byte, text.size() - tail_start_byte});
  return used;
}

}  // namespace

ProgramFile ProgramFile::running(std::string_view fallback_name) {
  char buffer[kMaxPath];
  const ProgramPath running = running_program_path(buffer);
  return ProgramFile(running.path.empty() ? fallback_name : running.path, running.style);
}

ProgramFile::ProgramFile(std::string_view path, PathStyle style) {
  static char safe_path[kMaxPath];
  const std::size_t safe_length = copy_safely(path, safe_path, kMaxPath);
  title_length_ = shorten_in_the_middle(std::string_view(safe_path, safe_length), title_, kMaxTitle);
  file_name_length_ = copy_safely(last_part(path, style), name_, kMaxTitle);
  const std::string_view whole(name_, file_name_length_);
  name_length_ = name_length(whole, style);
}

}  // namespace text_window
