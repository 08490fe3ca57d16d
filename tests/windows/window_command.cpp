// Gives one program's window a command from outside, as another program or
// the system does:
//
//   window_command close TITLE        posts WM_CLOSE to the window
//   window_command end-session TITLE  ends the session for the program
//
// Ending the session is done as Windows does it when the user logs off:
// WM_QUERYENDSESSION to each of the program's top-level windows, then
// WM_ENDSESSION, each sent and answered in turn. Unlike Windows, this never
// ends the program itself afterwards, so the exit status seen is the one the
// program gives.
//
// TITLE is the whole title of the window. Exit status 0 once the command is
// given, 1 when no window has that title, 2 for a wrong command line.
#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

constexpr UINT kAnswerWithin = 5000;  // milliseconds

struct Search {
  DWORD process;
  std::vector<HWND> windows;
};

BOOL CALLBACK collect(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<Search*>(search_address);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process) search->windows.push_back(window);
  return TRUE;
}

LRESULT send(HWND window, UINT message, WPARAM w) {
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, message, w, ENDSESSION_LOGOFF, SMTO_NORMAL, kAnswerWithin, &answer);
  return static_cast<LRESULT>(answer);
}

void end_session(HWND any_window) {
  Search search{0, {}};
  GetWindowThreadProcessId(any_window, &search.process);
  EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
  bool ending = true;
  for (const HWND window : search.windows) ending = send(window, WM_QUERYENDSESSION, 0) != 0 && ending;
  for (const HWND window : search.windows) send(window, WM_ENDSESSION, ending ? TRUE : FALSE);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const bool close = std::wcscmp(argv[1], L"close") == 0;
  if (!close && std::wcscmp(argv[1], L"end-session") != 0) return 2;
  const HWND window = FindWindowW(nullptr, argv[2]);
  if (window == nullptr) return 1;
  if (close) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else {
    end_session(window);
  }
  return 0;
}
