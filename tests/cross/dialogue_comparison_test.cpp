// Whole dialogues through the build machine's quinlar and tamrel and through
// another target's under its emulator: every file of the dialogue fuzzer's
// corpus and a draw of generated dialogues rich in extremes (entries at the
// domain's edge, at and beyond the float range, subnormal, long, malformed,
// cut off, with Ctrl+Z and stray bytes). Standard output, standard error and
// the exit status must be the same byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace {

using test_support::run_program;
using test_support::RunOptions;
using test_support::RunResult;

const std::vector<std::string> kNoEmulator;
const std::vector<std::string> kTargetEmulator{TARGET_EMULATOR};

struct Program {
  const char* name;
  const char* native_path;
  const char* target_path;
};

const Program kPrograms[] = {{"quinlar", NATIVE_QUINLAR, TARGET_QUINLAR}, {"tamrel", NATIVE_TAMREL, TARGET_TAMREL}};

std::string escaped(const std::string& bytes) {
  std::string text;
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    }
  }
  return text;
}

void expect_same_run(const std::string& input) {
  for (const Program& program : kPrograms) {
    const RunResult native = run_program(program.native_path, input, RunOptions{.emulator = &kNoEmulator});
    const RunResult target = run_program(program.target_path, input, RunOptions{.emulator = &kTargetEmulator});
    SCOPED_TRACE(std::string(program.name) + " on \"" + escaped(input) + "\"");
    EXPECT_EQ(escaped(target.out), escaped(native.out));
    EXPECT_EQ(escaped(target.err), escaped(native.err));
    EXPECT_EQ(target.exit_status, native.exit_status);
    EXPECT_EQ(target.signal, native.signal);
  }
}

// The corpus, one case per file.
std::vector<std::string> corpus_files() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(CORPUS_DIR)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, SameBytesAndStatus) {
  std::ifstream file(std::string(CORPUS_DIR "/") + GetParam(), std::ios::binary);
  ASSERT_TRUE(file) << GetParam();
  expect_same_run({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
}

std::string case_name(const ::testing::TestParamInfo<std::string>& file) {
  std::string name = file.param;
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fuzzed, Corpus, ::testing::ValuesIn(corpus_files()), case_name);

// Entries where the programs' arithmetic and reading are at their edges.
// clang-format off
const char* const kExtremes[] = {
    // the logarithm's domain edges
    "0", "-0", "0.4", "0.39999998", "0.40000001", "0.4000001", "-0.6", "-0.59999996", "-0.60000002", "4e-1", "0.4e0",
    "-.6",
    // ordinary, and at and beyond the float range
    "1", "10", "100", "+100", "9e9", "1e10", "1e38", "3.4028235e38", "3.4028236e38", "3.5e38", "1e39", "-1e39",
    "1e999", "-1e999", "340282356779733661637539395458142568448", "999999.9999995",
    // the smallest floats and below them
    "1.17549435e-38", "1e-40", "1.4e-45", "7e-46", "1e-50", "2.5e-7",
    "0.0000000000000000000000000000000000000000000014012984643248170709237295832899161312802619418765157717570682838",
    // what the scanner must stop in or refuse
    "1e", "1e+", "1e-", ".5", "5.", ".", "+", "-", "+.e5", "1,5", "3,5", "0x10", "inf", "nan", "00000000000000000001",
    "1.0e0000000000000000000000000000000000001",
};
// clang-format on

const char* const kSeparators[] = {" ", "\n", "\n", "\r\n", "\t", "  ", "\n\n", " \n"};

class DialogueDraw {
 public:
  explicit DialogueDraw(unsigned seed) : bits_(seed) {}

  std::string next() {
    std::string input;
    const int entries = pick(7);  // tamrel reads two, quinlar four; the rest is left unread
    for (int i = 0; i < entries; ++i) {
      input += entry();
      input += kSeparators[pick(std::size(kSeparators))];
    }
    switch (pick(8)) {
      case 0: input += "\x1a"; break;                       // Ctrl+Z
      case 1: input.resize(pick(input.size() + 1)); break;  // cut off anywhere
      case 2: input += stray_bytes(); break;
      default: break;
    }
    return input;
  }

 private:
  int pick(std::size_t n) { return static_cast<int>(bits_() % n); }

  std::string entry() {
    char text[64];
    switch (pick(6)) {
      case 0:
      case 1: return kExtremes[pick(std::size(kExtremes))];
      case 2: {  // any float, written so that it reads back the same
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits_()));
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(x));
        return text;
      }
      case 3: {  // near the domain's edge
        std::snprintf(text, sizeof text, "%.9g", 0.3 + 0.2 * std::uniform_real_distribution<>(0, 1)(bits_));
        return text;
      }
      case 4: {  // an ordinary viscosity
        std::snprintf(text, sizeof text, "%.6f", std::uniform_real_distribution<>(0.5, 5000)(bits_));
        return text;
      }
      default: return std::string(static_cast<std::size_t>(1 + pick(400)), static_cast<char>('0' + pick(10)));
    }
  }

  std::string stray_bytes() {
    std::string bytes(static_cast<std::size_t>(1 + pick(6)), '\0');
    for (char& b : bytes) b = static_cast<char>(bits_());
    return bytes;
  }

  std::mt19937 bits_;
};

// A fixed draw, in batches that run side by side; a build may take only
// the first few batches (DIALOGUE_BATCHES) where each run costs more.
#ifndef DIALOGUE_BATCHES
#define DIALOGUE_BATCHES 10
#endif
constexpr int kBatches = DIALOGUE_BATCHES;
constexpr int kDialoguesPerBatch = 30;

class Generated : public ::testing::TestWithParam<int> {};

TEST_P(Generated, SameBytesAndStatus) {
  DialogueDraw draw(20261225u + static_cast<unsigned>(GetParam()));
  for (int i = 0; i < kDialoguesPerBatch; ++i) expect_same_run(draw.next());
}

INSTANTIATE_TEST_SUITE_P(Extremes, Generated, ::testing::Range(0, kBatches));

}  // namespace
