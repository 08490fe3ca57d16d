// The whole quinlar dialogue on arbitrary input bytes, run in-process with
// the floating-point settings of the program: invalid operation, division
// by zero and overflow trapping, through the run the programs stop in.
// A trap stands for the program's stop (text::kStopStatus); a return from the
// dialogue is status 0. Either way the output is checked:
// the banner, the four prompts and the separator byte for byte, then, on a
// normal return only, the five result lines with a value as "%f" shows it.
// The model's fault reports must each be one of its three texts. Input with
// CR or byte 26 in it is run a second time as the stream should see it, CRs
// dropped and cut at the first byte 26: both runs must come out the same.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fpu/environment.hpp"
#include "model/model.hpp"
#include "platform/text/code_pages.hpp"
#include "platform/text/end_of_input.hpp"
#include "platform/text/program_end.hpp"
#include "platform/text/text_stream.hpp"
#include "quinlar/dialogue.hpp"
#include "tests/support/dialogue_text.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "quinlar_dialogue_fuzzer: %s\n", what);
  std::abort();
}

// "\n" as the output stream writes it.
std::string crlf(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Everything the dialogue writes before the results, as code page 437 bytes.
const std::string& text_before_results() {
  static const std::string text = crlf(dialogue_text::quinlar_before_results(dialogue_text::kCp437Ordinal));
  return text;
}

struct ResultLine {
  std::string_view before;
  std::string_view after;
};

constexpr ResultLine kResultLines[] = {
    {dialogue_text::kH100Label, " \r\n"},
    {dialogue_text::kVsfLabel, " \r\n"},
    {dialogue_text::kSLabel, " \r\n\r\n"},
    {dialogue_text::kWeightLabel, " g/mol\r\n"},
    {dialogue_text::kWeightErrorLabel, " g/mol\r\n"},
};

bool take(std::string_view& s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// A value as "%f" displays it: [-] digits "." six digits, or a signed
// INF or NAN. At most 39 integer digits, the largest float's.
bool take_displayed_value(std::string_view& s) {
  for (const std::string_view special : {"+INF", "-INF", "+NAN", "-NAN"}) {
    if (take(s, special)) return true;
  }
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t first_digit = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  const std::size_t integer_digits = i - first_digit;
  if (integer_digits == 0 || integer_digits > 39) return false;
  if (integer_digits > 1 && s[first_digit] == '0') return false;
  if (i == s.size() || s[i] != '.') return false;
  ++i;
  for (int d = 0; d < 6; ++d, ++i) {
    if (i == s.size() || s[i] < '0' || s[i] > '9') return false;
  }
  s.remove_prefix(i);
  return true;
}

void check_output(std::string_view out, int status) {
  const std::string& before = text_before_results();
  const std::size_t banner_size = before.find("insert");
  if (out.substr(0, banner_size) != std::string_view(before).substr(0, banner_size)) {
    fail("the output does not begin with the banner");
  }
  if (!take(out, before)) fail("the prompts and separator differ");
  if (status == text::kStopStatus) {
    // Every trap comes from the model or the narrowing of its results,
    // after the separator and before the first result line.
    if (!out.empty()) fail("output after the separator in a run that stopped");
    return;
  }
  for (const ResultLine& line : kResultLines) {
    if (!take(out, line.before)) fail("a result line does not begin as it should");
    if (!take_displayed_value(out)) fail("a result value is not shown as \"%f\" shows it");
    if (!take(out, line.after)) fail("a result line does not end as it should");
  }
  if (!out.empty()) fail("output after the last result line");
}

// Runs the dialogue as the program would, in the programs' own run until a
// floating-point stop; returns the exit status the program would have.
int run_as_program(text::TextInput& in, text::TextOutput& out) {
  switch (text::run_until_fpu_stop([&] { quinlar::run_dialogue(in, out); })) {
    case fpu::Trap::none: return 0;
    case fpu::Trap::invalid:
    case fpu::Trap::divide_by_zero:
    case fpu::Trap::overflow: return text::kStopStatus;
  }
  fail("a run that ended in none of the trap runner's ways");
}

// Memory files for the two streams, made once and emptied for each run.
int g_input_fd = -1;
int g_output_fd = -1;

int make_memory_file(const char* name) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) fail("memfd_create");
  return fd;
}

void reset(int fd) {
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) fail("cannot empty a memory file");
}

void put_input(const std::uint8_t* data, std::size_t size) {
  reset(g_input_fd);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(g_input_fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) fail("cannot write the input");
    done += static_cast<std::size_t>(n);
  }
}

std::string read_output() {
  const off_t size = lseek(g_output_fd, 0, SEEK_END);
  if (size < 0) fail("lseek");
  std::string out(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = pread(g_output_fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (n <= 0) fail("cannot read the output back");
    done += static_cast<std::size_t>(n);
  }
  return out;
}

// The fault reports of one run, as many as fit.
char g_reports[512];
std::size_t g_reports_used = 0;
std::size_t g_reports_length = 0;

struct Outcome {
  int status;
  std::string output;
  std::string reports;
};

Outcome run(const std::uint8_t* data, std::size_t size) {
  put_input(data, size);
  reset(g_output_fd);
  g_reports_used = 0;
  g_reports_length = 0;
  text::TextInput in(g_input_fd);
  text::TextOutput out(g_output_fd, text::TextOutput::Buffering::blocks_unless_terminal, text::cp437_glyph);

  const int status = run_as_program(in, out);
  out.flush();
  Outcome outcome{status, read_output(), std::string(g_reports, g_reports_used)};
  if (g_reports_length != g_reports_used) outcome.reports += "...";
  return outcome;
}

// The bytes the input stream hands on: CRs dropped, nothing from byte 26 on.
std::string as_stream_sees_it(const std::uint8_t* data, std::size_t size) {
  std::string seen;
  for (std::size_t i = 0; i < size && data[i] != text::kCtrlZ; ++i) {
    if (data[i] != '\r') seen += static_cast<char>(data[i]);
  }
  return seen;
}

}  // namespace

// The model's reports: each must be one of its texts.
void model::deliver_fault_report(const char* text) {
  const std::string_view report(text);
  if (report != "log10: SING error\n" && report != "log10: DOMAIN error\n" && report != "log10: OVERFLOW error\n") {
    fail("a fault report that is none of the model's texts");
  }
  const std::size_t room = sizeof g_reports - g_reports_used;
  const std::size_t n = report.size() < room ? report.size() : room;
  std::memcpy(g_reports + g_reports_used, report.data(), n);
  g_reports_used += n;
  g_reports_length += report.size();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_input_fd = make_memory_file("quinlar-input");
  g_output_fd = make_memory_file("quinlar-output");
  text_before_results();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Outcome outcome = run(data, size);
  check_output(outcome.output, outcome.status);

  const std::string seen = as_stream_sees_it(data, size);
  if (seen.size() != size) {
    const Outcome plain = run(reinterpret_cast<const std::uint8_t*>(seen.data()), seen.size());
    if (plain.status != outcome.status) fail("CRs or byte 26 changed the outcome");
    if (plain.output != outcome.output) fail("CRs or byte 26 changed the output");
    if (plain.reports != outcome.reports) fail("CRs or byte 26 changed the fault reports");
  }
  return 0;
}
