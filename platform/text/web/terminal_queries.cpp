// What a descriptor is and how its terminal ends lines, as the host knows
// them. Under node a standard stream is a terminal when node's tty module
// says so (its descriptors 0 to 2 are the module's; any other file the
// module opens has a number of Emscripten's, and is no terminal here); in
// a page the standard streams are the page's terminal emulator.
#include <emscripten.h>

#include <string_view>

#include "platform/text/system_io.hpp"
#include "platform/text/web/host.hpp"

namespace {

EM_JS(int, host_runs_under_node, (), {
  return typeof process == 'object' && typeof process.versions == 'object' && !!process.versions.node;
});

EM_JS(int, node_is_terminal, (int fd), { return require('tty').isatty(fd) ? 1 : 0; });

// 1 when the terminal on fd has OPOST and ONLCR set, 0 when not or unknown.
// stty -g prints the flags in hexadecimal, output flags second.
EM_JS(int, node_newline_becomes_crlf, (int fd), {
  const kOpost = 0x1;
  const kOnlcr = 0x4;
  const result = require('child_process').spawnSync('stty', ['-g'], {stdio : [ fd, 'pipe', 'ignore' ]});
  if (result.status !== 0) return 0;
  const fields = result.stdout.toString().trim().split(':');
  const output_flags = fields.length > 1 ? parseInt(fields[1], 16) : NaN;
  if (isNaN(output_flags)) return 0;
  return (output_flags & (kOpost | kOnlcr)) == (kOpost | kOnlcr) ? 1 : 0;
});

}  // namespace

namespace text {

bool web::runs_under_node() noexcept { return host_runs_under_node() != 0; }

bool is_terminal(int fd) noexcept {
  if (fd < kStandardInput || fd > kStandardError) return false;
  return !web::runs_under_node() || node_is_terminal(fd) != 0;
}

// A terminal whose output processing turns LF into CR LF (OPOST and ONLCR)
// gets LF alone, as on POSIX systems; its settings under node are those
// stty prints for it (Emscripten's tcgetattr() knows no terminal), read
// once per stream, as the program never changes them. Any other terminal,
// one whose settings cannot be read, a page's terminal emulator (which moves
// down at LF and back at CR only), files and pipes get CR LF.
std::string_view line_end(int fd) noexcept {
  if (!web::runs_under_node() || !is_terminal(fd)) return "\r\n";
  static int newline_becomes_crlf[kStandardError + 1] = {-1, -1, -1};
  int& known = newline_becomes_crlf[fd];  // a standard stream, as it is a terminal
  if (known < 0) known = node_newline_becomes_crlf(fd);
  return known == 1 ? "\n" : "\r\n";
}

}  // namespace text
