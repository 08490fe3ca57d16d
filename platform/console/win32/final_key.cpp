#include "platform/console/host.hpp"

#include <windows.h>

namespace console::host {
namespace {

// Keys that only change what other keys give; pressed alone they are no key.
bool is_modifier(WORD virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
  }
}

// Alt with a key, but not AltGr (which arrives as Ctrl+Alt and gives a character).
bool is_alt_combination(DWORD state) {
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  return alt && !ctrl;
}

// The next key press in the console's input, or nothing when it cannot be read.
bool next_key_press(HANDLE input, KEY_EVENT_RECORD& key) {
  INPUT_RECORD record;
  DWORD read = 0;
  while (ReadConsoleInputW(input, &record, 1, &read) != 0 && read == 1) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    if (is_modifier(record.Event.KeyEvent.wVirtualKeyCode)) continue;
    key = record.Event.KeyEvent;
    return true;
  }
  return false;
}

}  // namespace

// The key as the decoder gives the same key typed at a terminal: a
// character or a control code, with Alt or without (AltGr gives a
// character); any other key, and a character beyond the first 65536, which
// code page 437 lacks, as a key with no character.
text::Key read_key(const text::TerminalCharset&) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  KEY_EVENT_RECORD key;
  if (!next_key_press(input, key)) return {text::Key::Kind::end};
  const wchar_t c = key.uChar.UnicodeChar;
  if (c >= 0xD800 && c < 0xDC00) {
    next_key_press(input, key);  // the second half of the character: one key, consumed whole
    return {};
  }
  if (c == 0) return {};
  const unsigned modifiers = is_alt_combination(key.dwControlKeyState) ? text::Key::kAlt : 0;
  if (c < 0x20 || c == 0x7F) return text::Key::of_control(c, modifiers);
  return text::Key::of_character(c, modifiers);
}

// Straight onto the console, never through standard output: the echo's
// UTF-8 as UTF-16, so that its glyph shows whatever the console's code
// page is.
void write_echo(std::string_view bytes) {
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  wchar_t units[32];  // more than an echo's bytes
  const int count = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), units, 32);
  DWORD written;
  WriteConsoleW(console, units, static_cast<DWORD>(count), &written, nullptr);
  CloseHandle(console);
}

}  // namespace console::host
