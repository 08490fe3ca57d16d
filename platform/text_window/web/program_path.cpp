// The program file is the script that loads the module: under node the
// path it was started by, made absolute; in a page the page's own path.
#include <emscripten.h>

#include <algorithm>

#include "platform/text/web/host.hpp"
#include "platform/text_window/program_file.hpp"

namespace {

// The path's length in UTF-8, of which at most size - 1 bytes are copied
// into out, with a terminating NUL.
EM_JS(int, host_program_path, (int under_node, char* out, int size), {
  const path = under_node ? require('path').resolve(process.argv[1]) : decodeURIComponent(location.pathname);
  stringToUTF8(path, out, size);
  return lengthBytesUTF8(path);
});

}  // namespace

namespace text_window {

ProgramPath running_program_path(char (&buffer)[ProgramFile::kMaxPath]) {
  const int whole = host_program_path(text::web::runs_under_node() ? 1 : 0, buffer, sizeof buffer);
  const int n = std::min<int>(whole, sizeof buffer - 1);
  return {std::string_view(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), ProgramFile::PathStyle::script};
}

}  // namespace text_window
