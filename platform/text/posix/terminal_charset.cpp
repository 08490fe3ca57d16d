// The terminal's character set is the locale's.
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/text/code_pages.hpp"

namespace text {
namespace {

bool codeset_is(const char* name) { return std::strcmp(nl_langinfo(CODESET), name) == 0; }

// The locale the environment names for the character type, as setlocale
// reads it: the first of LC_ALL, LC_CTYPE and LANG that is set and not empty.
std::string_view named_ctype_locale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// Whether the named locale's character set is UTF-8 ("de_DE.UTF-8",
// "C.utf8", "en_GB.UTF-8@euro"): what its name says, for a system whose
// locale files this program's C library cannot read (a statically linked
// program on another distribution, or where none are installed).
bool name_says_utf8(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  // No substr: its range check would bring the C++ runtime's exceptions in.
  locale.remove_prefix(dot + 1);
  const std::string_view codeset(locale.data(), std::min(locale.size(), locale.find('@')));
  // Compared as setlocale normalises a codeset: letters in lower case, no '-'.
  char normal[5];
  std::size_t used = 0;
  for (const char c : codeset) {
    if (c == '-') continue;
    if (used == sizeof normal) return false;
    normal[used++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return std::string_view(normal, used) == "utf8";
}

// Set where the C library could read no locale at all, neither the one the
// environment names nor C.UTF-8, and that name says UTF-8: the C library
// stays in its plain C locale, the terminal is known to speak UTF-8.
bool utf8_by_name = false;

}  // namespace

void take_terminal_locale() {
  const bool named_read = std::setlocale(LC_CTYPE, "") != nullptr;
  if (codeset_is("ANSI_X3.4-1968")) std::setlocale(LC_CTYPE, "C.UTF-8");
  utf8_by_name = !named_read && codeset_is("ANSI_X3.4-1968") && name_says_utf8(named_ctype_locale());
#ifdef OILWEIGHT_BUILTIN_CHARSETS_ONLY
  // Loading a conversion module into a statically linked program is not
  // safe: another set is shown as ASCII.
  if (!codeset_is("UTF-8")) std::setlocale(LC_CTYPE, "C");
#endif
}

TerminalCharset::TerminalCharset() : utf8_(codeset_is("UTF-8") || utf8_by_name) {}

TerminalCharset TerminalCharset::of_c_library() {
  TerminalCharset charset;
  charset.utf8_ = codeset_is("UTF-8");
  return charset;
}

}  // namespace text
