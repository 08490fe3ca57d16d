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

ProgramFile::ProgramFile() {
  char path[4096];
  const int n = std::min<int>(host_program_path(text::web::runs_under_node(), path, sizeof path), sizeof path - 1);
  *this = ProgramFile(n > 0 ? std::string_view(path, static_cast<std::size_t>(n)) : std::string_view("tamrel"),
                      PathStyle::script);
}

}  // namespace text_window
