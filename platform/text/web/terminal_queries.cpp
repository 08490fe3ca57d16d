// What a descriptor is and how its terminal ends lines, as the host knows
// them. Under node a standard stream is a terminal when node's tty module
// says so; in a page the standard streams are the page's terminal emulator.
#include <emscripten.h>

#include <string_view>

#include "platform/text/system_io.hpp"
#include "platform/text/text_stream.hpp"
#include "platform/text/web/host.hpp"

namespace {

EM_JS(int, host_runs_under_node, (), {
  return typeof process == 'object' && typeof process.versions == 'object' && !!process.versions.node;
});

EM_JS(int, node_is_terminal, (int fd), { return require('tty').isatty(fd) ? 1 : 0; });

}  // namespace

namespace text {

bool web::runs_under_node() noexcept { return host_runs_under_node() != 0; }

bool is_terminal(int fd) noexcept {
  if (web::runs_under_node()) return node_is_terminal(fd) != 0;
  return fd >= kStandardInput && fd <= kStandardError;
}

// node leaves its terminal's settings as it found them, which turn LF into
// CR LF; a page's terminal emulator moves down at LF and back at CR only,
// as files and pipes take the DOS line end.
std::string_view line_end(int fd) noexcept {
  if (web::runs_under_node() && is_terminal(fd)) return "\n";
  return "\r\n";
}

}  // namespace text
