/*
 * Answers questions about the terminal from its terminfo entry and, for titles, from TERM as well.
 * can_draw_window() loads an entry for itself and frees it again, so the other queries depend on
 * the one ncurses loads later. The byte builders fill the caller's buffer and return a view into
 * it, cut off without notice at its capacity.
 */
#include "platform/text_window/posix/terminal_capabilities.hpp"

#include <unistd.h>

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace text_window::terminal_capabilities {
namespace {

const char* string_capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // tigetstr() has two ways to say no: null for a capability that is absent and -1 for a name that
  // is no string capability. Both become null here.
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

bool has_flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// Copies `text` after the `used` bytes of out, padding ("$<5>") left out.
std::size_t append_unpadded(std::string_view text, char* out, std::size_t used, std::size_t capacity) {
  for (std::size_t i = 0; i < text.size() && used < capacity; ++i) {
    const std::size_t close = text.find('>', i);
    // For "ab$<5>c" the index jumps to the '>' and the loop steps past it, leaving "abc". A "$<"
    // that is never closed is copied as it stands.
    if (text.substr(i).starts_with("$<") && close != std::string_view::npos) {
      i = close;
      continue;
    }
    out[used++] = text[i];
  }
  return used;
}

// A program linked with its own ncurses looks for terminal descriptions
// only where that library's build was told to, Debian's places. The build
// names the places of every distribution (OILWEIGHT_TERMINFO_PLACES), which
// are searched after those the user names; TERMINFO and ~/.terminfo come
// first as always.
void search_every_distributions_terminfo() {
#ifdef OILWEIGHT_TERMINFO_PLACES
  static bool searched = false;
  // A second pass would find the places already in TERMINFO_DIRS and append them again.
  if (searched) return;
  searched = true;
  constexpr std::string_view places = OILWEIGHT_TERMINFO_PLACES;
  const char* named = std::getenv("TERMINFO_DIRS");
  const std::size_t named_length = named == nullptr ? 0 : std::strlen(named);
  char list[4096];
  // Counts the colon, and >= keeps a byte for the final NUL; a list that does not fit leaves the
  // variable unchanged.
  if (named_length + 1 + places.size() >= sizeof list) return;
  std::size_t used = 0;
  if (named_length > 0) {
    std::memcpy(list, named, named_length);
    list[named_length] = ':';
    used = named_length + 1;
  }
  std::memcpy(list + used, places.data(), places.size());
  list[used + places.size()] = '\0';
  ::setenv("TERMINFO_DIRS", list, 1);
#endif
}

}  // namespace

bool can_draw_window() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return false;
  search_every_distributions_terminfo();
  int status = 0;
  // With a status pointer setupterm() returns an error for an unknown terminal; with a null one it
  // would print a message and exit the program.
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return false;
  const bool can = string_capability("cup") != nullptr && string_capability("clear") != nullptr && !has_flag("hc") &&
                   !has_flag("gn");
  // Must follow the capability queries, which read the entry this frees.
  del_curterm(cur_term);
  return can;
}

bool takes_titles() {
  if (string_capability("tsl") != nullptr) return true;
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  for (const char* prefix : {"xterm", "rxvt", "screen", "tmux", "alacritty", "foot", "kitty", "konsole", "gnome", "vte",
                             "wezterm", "st-", "contour"}) {
    // Matches by prefix, so "xterm-256color" counts as "xterm".
    if (std::strncmp(term, prefix, std::strlen(prefix)) == 0) return true;
  }
  return false;
}

bool reports_mouse() { return string_capability("kmous") != nullptr; }

std::string_view screen_restore(std::string_view modes_off, std::string_view pop_title, char* out,
                                std::size_t capacity) {
  std::size_t used = append_unpadded("\030", out, 0, capacity);
  used = append_unpadded(modes_off, out, used, capacity);
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    if (const char* value = string_capability(name)) used = append_unpadded(value, out, used, capacity);
  }
  used = append_unpadded(pop_title, out, used, capacity);
  return {out, used + window_clear(out + used, capacity - used).size()};
}

std::string_view window_clear(char* out, std::size_t capacity) {
  // Having rmcup stands for having an alternate screen, so there is nothing to clear.
  if (string_capability("rmcup") != nullptr) return {out, 0};
  const char* clear = string_capability("clear");
  return {out, clear == nullptr ? 0 : append_unpadded(clear, out, 0, capacity)};
}

}  // namespace text_window::terminal_capabilities
