// tamrel's text window on the page: the 80x25 cells as rows of text (so
// they can be selected, copied and read aloud), the caret at the cursor,
// the title bar with its close box, and the modal message boxes. The
// program's module draws through draw() and waits for the user through
// nextEvent() and messageBox(); keys wait in a queue until it asks, as a
// window's messages wait while its program computes.
'use strict';

// The kinds of event the module knows (platform/text_window/web/browser_view.cpp).
const kEvent = {character: 1, backspace: 2, enter: 3, endOfInput: 4, breakKey: 5, close: 6};
const kKindUnit = 0x200000;
// The window's cells (TextWindow::kRows and kColumns, platform/text_window/text_window.hpp).
const kRows = 25;
const kColumns = 80;

// Each run's window on a frame; a new run's takes the frame from the last
// one's: its rows and its listeners go, so that no key reaches two runs.
const windowRuns = new WeakMap();

function makeTextWindow(frame) {
  windowRuns.get(frame)?.abort();
  const run = new AbortController();
  windowRuns.set(frame, run);
  const listening = {signal: run.signal};
  const titleText = frame.querySelector('.title-text');
  const closeBox = frame.querySelector('.close-box');
  const area = frame.querySelector('.text-area');
  const caret = frame.querySelector('.caret');
  area.querySelectorAll('.row').forEach(row => row.remove());
  frame.querySelectorAll('.message-box').forEach(element => element.remove());
  const rows = [];
  for (let r = 0; r < kRows; ++r) {
    const row = document.createElement('div');
    row.className = 'row';
    row.textContent = ' '.repeat(kColumns);
    area.insertBefore(row, caret);
    rows.push(row);
  }

  const queue = [];
  let waiting = null;  // {resolve, inactive} while the module waits
  let box = null;      // the message box that is up, with its resolve

  function deliver(event) {
    if (waiting && (!waiting.inactive || event === kEvent.close * kKindUnit)) {
      const resolve = waiting.resolve;
      waiting = null;
      resolve(event);
      return;
    }
    if (!waiting) queue.push(event);
  }

  function take(inactive) {
    while (queue.length > 0) {
      const event = queue.shift();
      if (!inactive || event === kEvent.close * kKindUnit) return Promise.resolve(event);
    }
    return new Promise(resolve => { waiting = {resolve, inactive}; });
  }

  function closeWindow() {
    if (box) {
      const resolve = box.resolve;
      removeBox();
      resolve(false);
      return;
    }
    deliver(kEvent.close * kKindUnit);
  }

  // What a key means to the window, as the Win32 window takes it; null
  // for keys it leaves to the browser (scrolling, Tab, shortcuts).
  function eventFor(key) {
    const ctrl = key.ctrlKey && !key.getModifierState('AltGraph');
    // With text selected, Ctrl+C copies it, as in the desktop's terminals.
    if (ctrl && (key.key === 'c' || key.key === 'C') && !document.getSelection().isCollapsed) return null;
    if (key.key === 'Cancel' || (ctrl && !key.altKey && (key.key === 'c' || key.key === 'C'))) {
      return kEvent.breakKey * kKindUnit;
    }
    if (ctrl && !key.altKey && (key.key === 'z' || key.key === 'Z')) return kEvent.endOfInput * kKindUnit;
    if (ctrl && !key.altKey && (key.key === 'q' || key.key === 'Q')) return kEvent.close * kKindUnit;
    if (key.altKey && key.key === 'F4') return kEvent.close * kKindUnit;
    if (ctrl || key.altKey || key.metaKey) return null;
    if (key.key === 'Backspace') return kEvent.backspace * kKindUnit;
    if (key.key === 'Enter') return kEvent.enter * kKindUnit;
    const points = [...key.key];
    if (points.length === 1) return kEvent.character * kKindUnit + points[0].codePointAt(0);
    return null;
  }

  // The page is the window's: keys anywhere on it but on a link or a
  // button reach the window, as typing does in a window that has the focus.
  document.addEventListener('keydown', key => {
    if (box || frame.hidden || key.target.closest('a, button')) return;
    const event = eventFor(key);
    if (event === null) return;
    key.preventDefault();
    deliver(event);
  }, listening);
  // Pasted text is typed, a line break as Enter.
  document.addEventListener('paste', paste => {
    if (box || frame.hidden) return;
    paste.preventDefault();
    const text = paste.clipboardData.getData('text/plain').replace(/\r\n?/g, '\n');
    for (const c of text) {
      deliver(c === '\n' ? kEvent.enter * kKindUnit : kEvent.character * kKindUnit + c.codePointAt(0));
    }
  }, listening);
  closeBox.addEventListener('click', closeWindow, listening);

  function removeBox() {
    box.element.remove();
    box = null;
    area.focus({preventScroll: true});
  }

  // A box over the window, modal: the window takes no key while it is up,
  // and focus stays on its one button, taken back from wherever a click on
  // the page put it. Enter, Space or Escape confirm it.
  function messageBox(caption, text) {
    const element = document.getElementById('message-box-template').content.firstElementChild.cloneNode(true);
    element.querySelector('.box-caption').textContent = caption;
    element.querySelector('.box-text').textContent = text;
    const ok = element.querySelector('.box-ok');
    frame.appendChild(element);
    return new Promise(resolve => {
      box = {element, resolve};
      const confirm = () => {
        removeBox();
        resolve(true);
      };
      ok.addEventListener('click', confirm);
      element.addEventListener('keydown', key => {
        if (key.key === 'Escape') confirm();
        if (key.key === 'Tab') key.preventDefault();
      });
      ok.addEventListener('blur', () => {
        setTimeout(() => {
          if (box && box.element === element) ok.focus({preventScroll: true});
        });
      });
      ok.focus();
    });
  }

  let shownTitle = null;
  function draw(texts, title, cursorRow, cursorColumn, caretOn, active) {
    texts.forEach((text, r) => {
      if (rows[r].textContent !== text) rows[r].textContent = text;
    });
    if (title !== shownTitle) {
      titleText.textContent = title;
      shownTitle = title;
    }
    frame.classList.toggle('inactive', !active);
    caret.style.top = `calc(${cursorRow} * var(--cell-height))`;
    caret.style.left = `${cursorColumn}ch`;
    // The view follows the cursor: a hidden caret cannot be scrolled into view, so it is shown for that.
    caret.hidden = false;
    caret.scrollIntoView({block: 'nearest', inline: 'nearest'});
    caret.hidden = !caretOn;
  }

  function close() {
    if (box) removeBox();
    frame.hidden = true;
  }

  frame.hidden = false;
  area.focus({preventScroll: true});
  return {draw, nextEvent: take, messageBox, close};
}
