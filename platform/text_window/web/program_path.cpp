// The program file is the script that loads the module: under node the
// path it was started by, made absolute; in a page the page's own path.
#include <emscripten.h>

#include <algorithm>

#include "platform/text/web/host.hpp"
#include "platform/text_window/program_file.hpp"

namespace {

// The page's path from its address, whose escapes are the bytes of the
// file system's name: UTF-8 where they are, otherwise code page 1252, as a
// Latin-1 folder of an old USB stick or share has it.
EM_JS(int, host_program_path, (int under_node, char* out, int size), {
  const pagePath = function(address) {
    const isHex = c => c !== undefined && '0123456789abcdefABCDEF'.includes(c);
    const bytes = [];
    for (let i = 0; i < address.length; ++i) {
      if (address[i] == '%' && isHex(address[i + 1]) && isHex(address[i + 2])) {
        bytes.push(parseInt(address.substr(i + 1, 2), 16));
        i += 2;
      } else {
        bytes.push(...new TextEncoder().encode(address[i]));
      }
    }
    try {
      return new TextDecoder('utf-8', {fatal : true}).decode(new Uint8Array(bytes));
    } catch (notUtf8) {
      return new TextDecoder('windows-1252').decode(new Uint8Array(bytes));
    }
  };
  const path = under_node ? require('path').resolve(process.argv[1]) : pagePath(location.pathname);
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
