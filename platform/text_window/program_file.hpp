// The program file's path as the window title shows it, and its file name
// as message boxes are captioned with it.
#pragma once

#include <cstddef>
#include <string_view>

namespace text_window {

class ProgramFile {
 public:
  static constexpr std::size_t kMaxTitle = 79;

  // Reads the path of the running program file.
  ProgramFile();
  // How the system writes paths: Windows separates folders with either
  // slash, and its program files end in ".exe", which the name leaves out
  // as the module name does; a script that loads a WebAssembly program
  // (tamrel.js, tamrel.html) is named without its extension in the same way.
  enum class PathStyle { posix, windows, script };
  // For a given path; used by the above and by tests.
  explicit ProgramFile(std::string_view path, PathStyle style = PathStyle::posix);

  // At most kMaxTitle bytes, cut only between characters, with every
  // control character replaced so that it can go to a terminal as it is.
  std::string_view title() const { return {title_, title_length_}; }
  // The file name: the part of the whole path after its last slash, kept
  // and made safe as the title is; without ".exe" on Windows.
  std::string_view name() const { return {name_, name_length_}; }

 private:
  char title_[kMaxTitle + 1]{};
  std::size_t title_length_ = 0;
  char name_[kMaxTitle + 1]{};
  std::size_t name_length_ = 0;
};

}  // namespace text_window
