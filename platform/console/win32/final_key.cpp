#include "platform/console/final_key.hpp"

#include <windows.h>

#include "platform/text/code_pages.hpp"

namespace console {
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

// The key's code page 437 code, as the POSIX console gives it: Enter as CR,
// a control code as its value, 0 for keys without a character (function
// and cursor keys, Alt combinations) and for characters code page 437 lacks.
int read_key_code(HANDLE input) {
  KEY_EVENT_RECORD key;
  if (!next_key_press(input, key)) return kNoKey;
  const wchar_t c = key.uChar.UnicodeChar;
  if (c >= 0xD800 && c < 0xDC00) {
    next_key_press(input, key);  // the second half of the character: one key, consumed whole
    return 0;
  }
  if (c == 0 || is_alt_combination(key.dwControlKeyState)) return 0;
  if (c == L'\n') return '\r';
  if (c < 0x20 || c == 0x7F) return c;  // a control code stands for itself, not for its glyph
  const int code = text::cp437_byte_for(static_cast<char32_t>(c));
  return code < 0 ? 0 : code;
}

// Straight onto the console, never through standard output: Enter returns
// the cursor to column 1; any other character shows as its glyph, followed by
// a line break so that what comes after the program starts on a line of its own.
void echo_key(int code) {
  if (code == 0 || code == kNoKey) return;
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  DWORD written;
  if (code == '\r') {
    WriteConsoleW(console, L"\r", 1, &written, nullptr);
  } else {
    const wchar_t echo[] = {static_cast<wchar_t>(text::cp437_glyph(static_cast<unsigned char>(code))), L'\r', L'\n'};
    WriteConsoleW(console, echo, 3, &written, nullptr);
  }
  CloseHandle(console);
}

}  // namespace

int read_key_with_echo(TerminalGuard& terminal) {
  if (!terminal.is_terminal()) return kNoKey;
  terminal.enter_key_mode();
  const int code = read_key_code(GetStdHandle(STD_INPUT_HANDLE));
  echo_key(code);
  terminal.restore();
  return code;
}

}  // namespace console
