// The dialogues' steps on a console of the test's own: the prompt is out
// before the read waits, and a result line goes out whole, by the program's
// negative zero rule, cut at the line's capacity.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/number_io/dialogue_steps.hpp"

namespace {

using number_io::NegativeZero;

// Both streams of a dialogue in one, as tamrel's console is; keeps what had
// been written when the first character was read.
class Console {
 public:
  explicit Console(std::string input) : input_(std::move(input)) {}
  void write(std::string_view text) { written_ += text; }
  int get() {
    if (!read_yet_) written_before_read_ = written_;
    read_yet_ = true;
    if (position_ == input_.size()) return number_io::kEnd;
    return static_cast<unsigned char>(input_[position_++]);
  }
  void unget(int c) {
    if (c != number_io::kEnd) --position_;
  }
  const std::string& written() const { return written_; }
  const std::string& written_before_read() const { return written_before_read_; }
  std::string rest() const { return input_.substr(position_); }

 private:
  std::string input_;
  std::size_t position_ = 0;
  std::string written_;
  std::string written_before_read_;
  bool read_yet_ = false;
};

TEST(DialogueSteps, PromptIsOutBeforeTheReadAndOnlyANumberChangesTheVariable) {
  struct Case {
    std::string input;
    float variable;  // starts at 7
    std::string rest;
  };
  const Case cases[] = {
      {"12.5\n", 12.5f, "\n"},
      {"x1\n", 7.0f, "x1\n"},
      {"", 7.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Console console(c.input);
    float variable = 7.0f;
    number_io::prompt_and_read(console, console, "insert:\n", variable);
    EXPECT_EQ(console.written_before_read(), "insert:\n");
    EXPECT_EQ(console.written(), "insert:\n");
    EXPECT_EQ(variable, c.variable);
    EXPECT_EQ(console.rest(), c.rest);
  }
}

TEST(DialogueSteps, ResultLineByTheProgramsRuleCutAtItsCapacity) {
  struct Case {
    std::string before;
    float value;
    NegativeZero rule;
    std::string line;
  };
  const std::string too_long(number_io::kLineCapacity - 4, 'x');
  const Case cases[] = {
      {" S = ", 0.62544f, NegativeZero::keep_sign, " S = 0.625440 \n"},
      {" S = ", -0.0f, NegativeZero::keep_sign, " S = -0.000000 \n"},
      {" S = ", -0.0f, NegativeZero::drop_sign, " S = 0.000000 \n"},
      {too_long, 1.0f, NegativeZero::keep_sign, too_long + "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Console console("");
    number_io::print_result(console, c.before, c.value, c.rule, " \n");
    EXPECT_EQ(console.written(), c.line);
  }
}

}  // namespace
