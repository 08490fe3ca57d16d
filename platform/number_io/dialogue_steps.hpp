// The two steps the programs' dialogues are made of: a prompt and the entry
// read after it, and a result line. Written once for any stream types, so
// that a dialogue on plain text streams and one in a text window take and
// show numbers alike.
#pragma once

#include <concepts>
#include <string_view>

#include "platform/number_io/display.hpp"
#include "platform/number_io/entry.hpp"

namespace number_io {

// Where a dialogue's text goes: write(text) takes it whole.
template <class Sink>
concept TextSink = requires(Sink& s, std::string_view text) {
  s.write(text);
};

// The prompt, then the "%f" read of the value it asks for. The prompt goes
// out first: a person at a terminal sees it before the read waits.
template <CharSource Source, TextSink Sink>
void prompt_and_read(Source& in, Sink& out, std::string_view prompt, float& variable) {
  out.write(prompt);
  read_measured(in, variable);
}

// One result line: the text before the value, the value by the "%f" display
// rules of the program's runtime (its choice of a negative zero's sign), the
// text after it.
template <TextSink Sink>
void print_result(Sink& out, std::string_view before, float value, NegativeZero rule, std::string_view after) {
  char line[kLineCapacity];
  out.write(std::string_view(line, format_result_line(before, value, rule, after, line)));
}

}  // namespace number_io
