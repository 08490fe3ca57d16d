#include "platform/console/fpu_stop.hpp"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/console/input_modes.hpp"
#include "platform/console/standard_streams.hpp"
#include "platform/text/system_io.hpp"

namespace console {
namespace {

using text::write_all;

void append(char* buffer, std::size_t& used, std::size_t capacity, std::string_view text) {
  if (used + text.size() > capacity) return;
  std::memcpy(buffer + used, text.data(), text.size());
  used += text.size();
}

// The name of each exception as the DOS runtime gave it. The trap names
// the lowest-indexed pending one: invalid operation before division by zero
// before overflow.
const char* exception_name(fpu::Trap trap) {
  switch (trap) {
    case fpu::Trap::divide_by_zero: return "Divide by 0";
    case fpu::Trap::overflow: return "Overflow";
    default: return "Domain";
  }
}

}  // namespace

void stop(fpu::Trap trap) {
  // The stop's lines and status are what the run ends with, whatever
  // became of standard output: a reader that has gone must not end it by
  // SIGPIPE first, and a failed write is not reported.
  text::keep_running_when_reader_leaves();
  standard_output().flush();
  const std::string_view line_break = text::line_end(text::kStandardError);
  char lines[96];
  std::size_t used = 0;
  append(lines, used, sizeof lines, "Floating point error: ");
  append(lines, used, sizeof lines, exception_name(trap));
  append(lines, used, sizeof lines, ".");
  append(lines, used, sizeof lines, line_break);
  append(lines, used, sizeof lines, "Abnormal program termination");
  append(lines, used, sizeof lines, line_break);
  write_all(text::kStandardError, lines, used);
  restore_terminal();
  std::_Exit(text::kStopStatus);
}

}  // namespace console
