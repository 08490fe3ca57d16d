// The window title made from the program path: length, character
// boundaries, and no control characters reaching the terminal.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/program_file.hpp"

namespace {

using win::ProgramFile;

TEST(ProgramFile, TitleAndName) {
  struct Case {
    std::string path;
    std::string title;
    std::string name;
  };
  const std::string long_dir = "/" + std::string(74, 'd') + "/";  // 76 bytes
  const Case cases[] = {
      {"/usr/bin/tamrel", "/usr/bin/tamrel", "tamrel"},
      {"tamrel", "tamrel", "tamrel"},
      {long_dir + "tamrel", long_dir + "tam", "tam"},  // 79 bytes at most
      // "é" is two bytes: the cut never falls inside it.
      {long_dir + "ta\xC3\xA9l", long_dir + "ta", "ta"},
      {long_dir + "t\xC3\xA9l", long_dir + "t\xC3\xA9", "t\xC3\xA9"},
      {"/tmp/a\x1b]2;owned\x07/tamrel", "/tmp/a?]2;owned?/tamrel", "tamrel"},
      {"/tmp/\xC2\x9B" "31m/x", "/tmp/??31m/x", "x"},  // C1 control in UTF-8
      {"/tmp/\xFF\xFEx/y\x7F", "/tmp/??x/y?", "y?"},     // not UTF-8; DEL
  };
  for (const Case& c : cases) {
    const ProgramFile file(c.path);
    EXPECT_EQ(file.title(), c.title) << c.path;
    EXPECT_EQ(file.name(), c.name) << c.path;
    EXPECT_LE(file.title().size(), ProgramFile::kMaxTitle);
  }
}

}  // namespace
