// The program file's path as the window title shows it, its file name as
// message boxes are captioned with it, and its name as the reports on the
// plain streams begin with it.
#pragma once

#include <cstddef>
#include <string_view>

namespace text_window {

class ProgramFile {
 public:
  static constexpr std::size_t kMaxTitle = 79;
  // Room for the path of the running program file, as its host gives it.
  static constexpr std::size_t kMaxPath = 4096;

  // How the system writes paths: Windows separates folders with either
  // slash, and its program files end in ".exe", which the name leaves out
  // as the module name does; a script that loads a WebAssembly program
  // (tamrel.js, tamrel.html) is named without its extension in the same way.
  enum class PathStyle { posix, windows, script };
  // The running program's file, from the path its host gives
  // (running_program_path()); named `fallback_name` where the host cannot
  // tell the path.
  static ProgramFile running(std::string_view fallback_name);
  // For a given path; used by the above and by tests.
  explicit ProgramFile(std::string_view path, PathStyle style = PathStyle::posix);

  // At most kMaxTitle bytes, with every control character replaced so that
  // it can go to a terminal as it is. A longer path is shortened in the
  // middle, between characters, to its first ten bytes, "..." and as much of
  // its end as fits: the title always ends with the file name, as a title
  // bar too narrow for it shows it (layout::fit_title).
  std::string_view title() const { return {title_, title_length_}; }
  // The file name: the part of the whole path after its last slash (on
  // Windows either slash), kept and made safe as the title is.
  std::string_view file_name() const { return {name_, file_name_length_}; }
  // The same without ".exe" on Windows, as the module name is.
  std::string_view name() const { return {name_, name_length_}; }

 private:
  char title_[kMaxTitle + 1]{};
  std::size_t title_length_ = 0;
  char name_[kMaxTitle + 1]{};
  std::size_t name_length_ = 0;
  std::size_t file_name_length_ = 0;
};

// Each host's own part (text_window/<host>/program_path.cpp): the path of
// the running program file in UTF-8, its text in `buffer`, and how the host
// writes paths; an empty path where the host cannot tell it.
struct ProgramPath {
  std::string_view path;
  ProgramFile::PathStyle style;
};
ProgramPath running_program_path(char (&buffer)[ProgramFile::kMaxPath]);

}  // namespace text_window
