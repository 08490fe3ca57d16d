// quinlar's console on the page: a terminal emulator (xterm.js) showing the
// program's standard output and error, and the part a terminal's driver
// plays between the keyboard and the program: in line mode the typed line
// is echoed and edited (Backspace) and handed on at Enter, Ctrl+D ends the
// input, Ctrl+C or Ctrl+Break ends the program as an interrupt does; in key
// mode each key's bytes are handed on as they come, with no echo. The
// module asks for them through readInput() and sets the mode through
// terminalMode() (platform/console/web/input_modes.cpp). Once the program
// has ended (or an interrupt has ended it) the console is closed: it takes
// no key, echoes nothing and hands nothing on, as no terminal reaches a
// program that has gone.
'use strict';

// The exit status a shell gives a program that an interrupt ended.
const kInterruptedStatus = 130;

function makeConsole(terminal) {
  const encoder = new TextEncoder();
  let mode = 'line';
  let line = [];           // the characters of the line being typed
  const ready = [];        // what the program has yet to read: byte arrays, an empty one at the end
  let waiting = null;      // {resolve, capacity} while a read waits
  let pending = [];        // output not yet given to the terminal
  let onInterrupt = null;
  let closed = false;

  function flushOutput() {
    if (pending.length === 0) return;
    terminal.write(new Uint8Array(pending));
    pending = [];
  }
  function output(byte) {
    if (pending.length === 0) queueMicrotask(flushOutput);
    pending.push(byte);
  }

  function handOn(bytes) {
    if (closed) return;
    ready.push(bytes);
    if (waiting) {
      const {resolve, capacity} = waiting;
      waiting = null;
      resolve(take(capacity));
    }
  }
  function take(capacity) {
    const bytes = ready[0];
    if (bytes.length <= capacity) {
      ready.shift();
      return bytes;
    }
    ready[0] = bytes.subarray(capacity);
    return bytes.subarray(0, capacity);
  }
  function readInput(capacity) {
    flushOutput();
    if (closed) return new Promise(() => {});  // a read of the ended program never returns
    if (ready.length > 0) return Promise.resolve(take(capacity));
    return new Promise(resolve => { waiting = {resolve, capacity}; });
  }

  // A control character is echoed as ^ and a letter, two cells.
  function echoOf(c) {
    const code = c.codePointAt(0);
    return code < 0x20 ? '^' + String.fromCharCode(code + 64) : c;
  }
  function erase() {
    const c = line.pop();
    if (c === undefined) return;
    const cells = echoOf(c).length;
    terminal.write('\b \b'.repeat(cells));
  }
  function interrupt() {
    terminal.write('^C\r\n');
    line = [];
    close();
    if (onInterrupt) onInterrupt();
  }
  function close() {
    closed = true;
    ready.length = 0;
    waiting = null;
  }

  function typeInLine(data) {
    // Escape sequences (cursor and function keys) edit nothing here.
    for (const c of data.replace(/\x1b(\[[0-9;?]*[ -\/]*[@-~]|O.|.)?/g, '')) {
      if (closed) return;  // the rest of a paste that an interrupt ended
      if (c === '\r' || c === '\n') {
        terminal.write('\r\n');
        line.push('\n');
        handOn(encoder.encode(line.join('')));
        line = [];
      } else if (c === '\x7f' || c === '\b') {
        erase();
      } else if (c === '\x03') {
        interrupt();
      } else if (c === '\x04') {
        handOn(encoder.encode(line.join('')));  // at the line's start: the end of the input
        line = [];
      } else if (c >= ' ' || c === '\t' || c === '\x1a') {
        line.push(c);
        terminal.write(echoOf(c));
      }
    }
  }

  // What was typed of a line when the key mode starts is read in it, as a
  // terminal's driver hands on its unfinished line: a final key pasted
  // with the last entry is taken.
  function setMode(requested) {
    mode = requested === 'key' ? 'key' : 'line';
    if (mode === 'key' && line.length > 0) {
      handOn(encoder.encode(line.join('')));
      line = [];
    }
  }

  terminal.onData(data => {
    if (closed) return;
    if (mode === 'key') {
      handOn(encoder.encode(data));
    } else {
      typeInLine(data);
    }
  });
  // Ctrl+Break has no character; Ctrl+C, or Ctrl+Shift+C, with text
  // selected copies it, as it does in the desktop's terminals.
  terminal.attachCustomKeyEventHandler(key => {
    if (key.type !== 'keydown') return true;
    if (key.key === 'Cancel' && mode !== 'key' && !closed) {
      interrupt();
      return false;
    }
    if (key.ctrlKey && (key.key === 'c' || key.key === 'C') && terminal.hasSelection()) return false;
    return true;
  });

  return {
    readInput,
    output,
    flushOutput,
    terminalMode: setMode,
    close,
    set onInterrupt(handler) { onInterrupt = handler; },
  };
}

// Keys typed anywhere on the page reach the console, as they reach the text
// window on tamrel's page: a click beside it (not one that selects text to
// copy, nor one on a link or a button) gives it back the keyboard.
// currentTerminal() is the terminal of the run on the page.
function giveKeysToTheConsole(currentTerminal) {
  document.addEventListener('click', click => {
    const terminal = currentTerminal();
    if (!terminal || click.target.closest('a, button, .console')) return;
    if (!document.getSelection().isCollapsed) return;
    terminal.focus();
  });
}

// A new terminal on the page, in the DOS text screen's size and colours.
function openTerminal(element) {
  element.replaceChildren();
  const terminal = new Terminal({
    cols: 80,
    rows: 25,
    screenReaderMode: true,
    cursorBlink: true,
    cursorStyle: 'underline',
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, "Courier New", monospace',
    fontSize: 16,
    theme: {background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa', selectionBackground: '#5555ff'},
  });
  terminal.open(element);
  makeRoomForTheScrollBar(element);
  terminal.focus();
  return terminal;
}

// The terminal's scroll bar lies over the right edge of its screen, which
// is as wide as its 80 columns: where the browser's scroll bars take room
// (as Firefox's and a desktop's do), the room is made beside the screen,
// so that the last columns stay in view.
function makeRoomForTheScrollBar(element) {
  const viewport = element.querySelector('.xterm-viewport');
  const scrollBarWidth = viewport.offsetWidth - viewport.clientWidth;
  element.querySelector('.xterm').style.paddingRight = `${scrollBarWidth}px`;
}
