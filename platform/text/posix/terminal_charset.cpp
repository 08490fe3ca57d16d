// The terminal's character set is the locale's.
#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "platform/text/code_pages.hpp"

namespace text {
namespace {

bool codeset_is(const char* name) { return std::strcmp(nl_langinfo(CODESET), name) == 0; }

}  // namespace

void take_terminal_locale() {
  std::setlocale(LC_CTYPE, "");
  if (codeset_is("ANSI_X3.4-1968")) std::setlocale(LC_CTYPE, "C.UTF-8");
}

TerminalCharset::TerminalCharset() : utf8_(codeset_is("UTF-8")) {}

}  // namespace text
