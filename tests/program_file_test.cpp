// The window title made from the program path: length, character
// boundaries, and no control characters reaching the terminal.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/code_pages.hpp"
#include "platform/text_window/program_file.hpp"

namespace {

using text_window::ProgramFile;

TEST(ProgramFile, TitleAndName) {
  struct Case {
    std::string path;
    std::string title;
    std::string name;
  };
  const auto d = [](std::size_t n) { return std::string(n, 'd'); };
  const auto numbers = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\u6570";
    return text;
  };
  const std::string long_dir = "/" + d(74) + "/";  // 76 bytes
  const Case cases[] = {
      {"/usr/bin/tamrel", "/usr/bin/tamrel", "tamrel"},
      {"tamrel", "tamrel", "tamrel"},
      // 79 bytes at most: a longer path keeps its first ten bytes and its
      // end, so that the title always ends with the file name.
      {long_dir + "tam", long_dir + "tam", "tam"},
      {long_dir + "tamrel", "/" + d(9) + "..." + d(59) + "/tamrel", "tamrel"},
      {long_dir + std::string(10, 'x') + "/tamrel", "/" + d(9) + "..." + d(48) + "/xxxxxxxxxx/tamrel", "tamrel"},
      // "é" is two bytes, "数" three: neither cut ever falls inside one.
      {"/" + d(8) + "\xC3\xA9" + numbers(30) + "/tamrelx", "/" + d(8) + "..." + numbers(19) + "/tamrelx", "tamrelx"},
      {long_dir + "ta\xC3\xA9l", "/" + d(9) + "..." + d(60) + "/ta\xC3\xA9l", "ta\xC3\xA9l"},
      {"/tmp/a\x1b]2;owned\x07/tamrel", "/tmp/a?]2;owned?/tamrel", "tamrel"},
      {"/tmp/\xC2\x9B"
       "31m/x",
       "/tmp/?31m/x", "x"},  // C1 control in UTF-8: one character
      {"/tmp/\xC2\x85\xC2\x9F/z\xC2\x80",
       "/tmp/?"
       "?/z?",
       "z?"},                                         // one '?' for each
      {"/tmp/\xFF\xFEx/y\x7F", "/tmp/??x/y?", "y?"},  // not UTF-8; DEL
  };
  for (const Case& c : cases) {
    const ProgramFile file(c.path);
    EXPECT_EQ(file.title(), c.title) << c.path;
    EXPECT_EQ(file.name(), c.name) << c.path;
    EXPECT_EQ(file.file_name(), c.name) << c.path;
    EXPECT_LE(file.title().size(), ProgramFile::kMaxTitle);
  }
}

// Windows paths: either slash separates; the file name is all of the last
// part, and the name leaves out ".exe" whatever its case, but only as the
// whole extension.
TEST(ProgramFile, WindowsPathAndName) {
  struct Case {
    std::string path;
    std::string file_name;
    std::string name;
  };
  const Case cases[] = {
      {"C:\\Program Files\\oilweight\\tamrel.exe", "tamrel.exe", "tamrel"},
      {"Z:\\tmp/build\\TAMREL.EXE", "TAMREL.EXE", "TAMREL"},
      {"C:/oil/tamrel.exe", "tamrel.exe", "tamrel"},
      {"C:\\oil\\tamrel", "tamrel", "tamrel"},
      {"C:\\oil\\.exe", ".exe", ".exe"},
      {"C:\\oil\\tamrel.exe.txt", "tamrel.exe.txt", "tamrel.exe.txt"},
      {"C:\\oil\\tamrel.exf", "tamrel.exf", "tamrel.exf"},
      {"tamrel.exe", "tamrel.exe", "tamrel"},
  };
  for (const Case& c : cases) {
    const ProgramFile file(c.path, ProgramFile::PathStyle::windows);
    EXPECT_EQ(file.title(), c.path);
    EXPECT_EQ(file.file_name(), c.file_name) << c.path;
    EXPECT_EQ(file.name(), c.name) << c.path;
  }
  // Where "Extract All" puts the zip's files, the title keeps the file name.
  const ProgramFile extracted(
      "C:\\users\\technician-lab\\Downloads\\oilweight-0.1.0-win64\\oilweight-0.1.0-win64\\tamrel.exe",
      ProgramFile::PathStyle::windows);
  EXPECT_EQ(extracted.title(), "C:\\users\\t...b\\Downloads\\oilweight-0.1.0-win64\\oilweight-0.1.0-win64\\tamrel.exe");
  EXPECT_EQ(extracted.file_name(), "tamrel.exe");
  // The same path is one file name on POSIX systems, where a backslash is
  // part of it, and ".exe" is not taken off there.
  const ProgramFile posix("/tmp/a\\b.exe");
  EXPECT_EQ(posix.file_name(), "a\\b.exe");
  EXPECT_EQ(posix.name(), "a\\b.exe");
}

// A script or page that loads a WebAssembly program: folders are separated
// by slashes only, and the name leaves out ".js" or ".html", one of them, as
// the whole extension.
TEST(ProgramFile, ScriptPathAndName) {
  struct Case {
    std::string path;
    std::string name;
  };
  const Case cases[] = {
      {"/opt/oilweight/tamrel.js", "tamrel"},
      {"/media/share/oilweight/tamrel.html", "tamrel"},
      {"/oil/TAMREL.JS", "TAMREL"},
      {"/oil/tamrel", "tamrel"},
      {"/oil/.js", ".js"},
      {"/oil/.html", ".html"},
      {"/oil/tamrel.html.js", "tamrel.html"},
      {"/oil/tamrel.json", "tamrel.json"},
      {"/oil/a\\tamrel.js", "a\\tamrel"},
  };
  for (const Case& c : cases) {
    const ProgramFile file(c.path, ProgramFile::PathStyle::script);
    EXPECT_EQ(file.title(), c.path);
    EXPECT_EQ(file.name(), c.name) << c.path;
  }
}

// The host's path wins over the program's own name, which stands in only
// where the host cannot tell the path.
TEST(ProgramFile, RunningProgramIsTheHostsPath) {
  const ProgramFile file = ProgramFile::running("fallback");
  EXPECT_EQ(file.name(), "program_file_test");
  EXPECT_TRUE(file.title().ends_with("/program_file_test")) << file.title();
}

TEST(CodePage1252, FromUtf8) {
  struct Case {
    std::string utf8;
    std::string ansi;
  };
  const Case cases[] = {
      {"tamrel", "tamrel"},
      {"t\xC3\xA9l\xC2\xBA", "t\xE9l\xBA"},      // é º
      {"\xE2\x82\xAC\xE2\x80\x94", "\x80\x97"},  // € —, from the 0x80 row
      {"\xE4\xB8\xAD|\xF0\x9F\x98\x80", "?|?"},  // no code there
      {"a\xC3", "a?"},                           // cut short
      {"\x80z", "?z"},                           // a stray continuation byte
  };
  for (const Case& c : cases) {
    char out[32];
    EXPECT_EQ(std::string(out, text::utf8_to_cp1252(c.utf8, out, sizeof out)), c.ansi) << c.utf8;
  }
}

}  // namespace
