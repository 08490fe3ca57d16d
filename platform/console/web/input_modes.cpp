// The terminal behind standard input, as the module's host has it. Under
// node it is the process's terminal, whose settings are read and set for
// the final key by stty on that terminal (node's own raw mode would make
// the descriptor non-blocking, and the program's reads would then fail); in
// a page the page's terminal emulator is told the mode through
// Module.terminalMode, if the page gives one.
#include "platform/console/input_modes.hpp"

#include <emscripten.h>

#include "platform/console/host.hpp"
#include "platform/text/system_io.hpp"
#include "platform/text/web/host.hpp"

namespace console {
namespace {

// Each returns whether the settings were taken or set.
EM_JS(int, node_capture_terminal, (), {
  const result = require('child_process').spawnSync('stty', ['-g'], {stdio : [ 0, 'pipe', 'ignore' ]});
  if (result.status !== 0) return 0;
  Module['oilweightTerminalSettings'] = result.stdout.toString().trim();
  return 1;
});

EM_JS(int, node_set_terminal, (int mode), {
  const found = Module['oilweightTerminalSettings'];
  const key = [ '-icanon', '-echo', '-isig', '-iexten', '-ixon', '-icrnl', '-inlcr', '-igncr', '-istrip', 'min', '1' ];
  const settings = mode == 2 ? [ found ].concat(key, [ 'time', '0' ]) : [found];
  return require('child_process').spawnSync('stty', settings, {stdio : [ 0, 'ignore', 'ignore' ]}).status === 0;
});

EM_JS(void, page_set_terminal, (int mode), {
  if (typeof Module['terminalMode'] == 'function') Module['terminalMode']([ 'restore', 'line', 'key' ][mode]);
});

// The modes, as the scripts above number them.
enum ScriptMode { kFound = 0, kLine = 1, kKey = 2 };

bool g_changed = false;  // a mode other than the one found is set

void apply(ScriptMode mode) noexcept {
  if (text::web::runs_under_node()) {
    node_set_terminal(mode);
  } else {
    page_set_terminal(mode);
  }
  g_changed = mode != kFound;
}

}  // namespace

void restore_terminal() noexcept {
  if (g_changed) apply(kFound);
}

namespace host {

bool capture_terminal() {
  if (!text::is_terminal(text::kStandardInput)) return false;
  return !text::web::runs_under_node() || node_capture_terminal() != 0;
}

// Under node the entries are read in the mode the terminal was found in
// (whole lines, echoed, as terminals start): a signal ends node before the
// program could give back any other, and node itself puts back the
// settings it found only when SIGINT or SIGTERM ends it, not on SIGQUIT
// (Ctrl+\) or SIGHUP; so none is set. The suspend key then suspends the
// program, and Ctrl+D ends the input. A page's emulator is told, as it
// starts with none.
void set_mode(Mode mode) {
  if (mode == Mode::key) {
    apply(kKey);
  } else if (!text::web::runs_under_node()) {
    apply(kLine);
  }
}

}  // namespace host
}  // namespace console
