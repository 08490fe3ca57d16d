// The terminal behind standard input, as the module's host has it. Under
// node it is the process's terminal, whose settings are read and set for
// the final key by stty on that terminal (node's own raw mode would make
// the descriptor non-blocking, and the program's reads would then fail); in
// a page the page's terminal emulator is told the mode through
// Module.terminalMode, if the page gives one.
//
// Under node a read in the key mode returns after a tenth of a second
// with nothing (min 0, time 1): the final key's reads ask again until a
// byte comes, going back to node's loop in between (final_key.cpp). While it is set, every
// signal whose default action would end node gives the terminal back first
// and then ends it by that action, as the native program's owner does
// (node itself gives the terminal back only on SIGINT and SIGTERM).
#include "platform/console/input_modes.hpp"

#include <emscripten.h>

#include <signal.h>

#include <cstdlib>
#include <vector>

#include "platform/console/host.hpp"
#include "platform/terminal/default_actions.hpp"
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
  const key = [ '-icanon', '-echo', '-isig', '-iexten', '-ixon', '-icrnl', '-inlcr', '-igncr', '-istrip', 'min', '0' ];
  const settings = mode == 2 ? [ found ].concat(key, [ 'time', '1' ]) : [found];
  return require('child_process').spawnSync('stty', settings, {stdio : [ 0, 'ignore', 'ignore' ]}).status === 0;
});

// node's signal events name no real-time signal, so its signal handles are
// taken as they are, from node's own binding (asked for without the notice
// that it is not a public one). Closing a handle leaves the signal's
// default action.
EM_JS(void, node_take_signals, (const int* numbers, int count), {
  const quiet = process.noDeprecation;
  process.noDeprecation = true;
  const Signal = process.binding('signal_wrap').Signal;
  process.noDeprecation = quiet;
  const handles = [];
  const giveBack = signal => {
    const found = Module['oilweightTerminalSettings'];
    require('child_process').spawnSync('stty', [found], {stdio : [ 0, 'ignore', 'ignore' ]});
    handles.forEach(handle => handle.close());
    process.kill(process.pid, signal);
  };
  for (let i = 0; i < count; ++i) {
    const handle = new Signal();
    handle.onsignal = giveBack;
    if (handle.start(HEAP32[(numbers >> 2) + i]) == 0) {
      handle.unref();
      handles.push(handle);
    } else {
      handle.close();
    }
  }
  Module['oilweightSignalHandles'] = handles;
});

EM_JS(void, node_put_back_signals, (), {
  (Module['oilweightSignalHandles'] || []).forEach(handle => handle.close());
  Module['oilweightSignalHandles'] = [];
});

EM_JS(void, page_set_terminal, (int mode), {
  if (typeof Module['terminalMode'] == 'function') Module['terminalMode']([ 'restore', 'line', 'key' ][mode]);
});

// The modes, as the scripts above number them.
enum ScriptMode { kFound = 0, kLine = 1, kKey = 2 };

bool g_changed = false;  // a mode other than the one found is set

// The signals that would end node, but those node handles itself: it
// ignores two for every program (SIGPIPE, SIGXFSZ), and its engine may take
// the faults of memory for its WebAssembly bounds checks (SIGSEGV, SIGBUS).
bool node_handles_itself(int signal_number) {
  return signal_number == SIGPIPE || signal_number == SIGXFSZ || signal_number == SIGSEGV || signal_number == SIGBUS;
}

std::vector<int> node_ending_signals() {
  std::vector<int> numbers;
  for (int s = 1; s < NSIG; ++s) {
    if (terminal::ends_process_by_default(s) && !node_handles_itself(s)) numbers.push_back(s);
  }
  return numbers;
}

void apply(ScriptMode mode) noexcept {
  if (text::web::runs_under_node()) {
    if (mode == kKey) {
      const std::vector<int> signals = node_ending_signals();
      node_take_signals(signals.data(), static_cast<int>(signals.size()));
    }
    node_set_terminal(mode);
    if (mode == kFound) node_put_back_signals();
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
