// The pages' side of tools/compare-outputs: scripted keyboard sessions on
// quinlar.html, tamrel.html and the stop's page, run in one browser, and
// after each step what the page shows once it has stopped changing: the
// page's text, quinlar's terminal lines or tamrel's rows and title, the
// message boxes, the exit-status line, and the screenshot's SHA-256. The
// sessions' records are written as JSON, to be compared with another
// side's; the last screenshot of each step is kept for a person to look at.
//
//   node tools/compare-pages.mjs --browser chromium --driver <wasm tree>/web/npm
//        --site <folder> --stop-site <folder> --out results.json --shots <folder> [--only name,...]
import {createHash} from 'node:crypto';
import {mkdirSync, writeFileSync} from 'node:fs';
import {pathToFileURL} from 'node:url';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {launchHeadless} from '../tests/browser/browsers.mjs';

const {values: options} = parseArgs({
  options: {
    browser: {type: 'string', default: 'chromium'},
    driver: {type: 'string'},
    site: {type: 'string'},
    'stop-site': {type: 'string'},
    out: {type: 'string'},
    shots: {type: 'string'},
    only: {type: 'string'},
  },
});


// Steps: a string is typed (a line break as Enter), keys are pressed
// together (modifiers held), click clicks an element.
const type = text => ({type: text});
const keys = (...names) => ({keys: names});
const click = selector => ({click: selector});
const ctrl = key => keys('Control', key);
const kEntries = ['100\n', '1\n', '10\n', '0.1\n'];

const kQuinlarSessions = [
  ['typical', [...kEntries.map(type), type('x')]],
  ['domain-at-100', ['0\n', '1\n', '10\n', '0.1\n', 'x'].map(type)],
  ['domain-at-210', ['100\n', '1\n', '-1\n', '0.1\n', 'x'].map(type)],
  ['domain-twice', ['-0.6\n', '1\n', '10\n', '0.1\n', 'x'].map(type)],
  ['overflow', ['1e39\n', '1\n', '10\n', '0.1\n', 'x'].map(type)],
  ['infinite-error', ['100\n', '1e39\n', '10\n', '0.1\n', 'x'].map(type)],
  ['stop-overflow', ['100\n', '1e38\n', '10\n', '0\n'].map(type)],
  ['stop-domain', ['1e39\n', '1e39\n', '10\n', '0.1\n'].map(type)],
  ['backspace', [type('1000'), keys('Backspace'), type('\n'), ...kEntries.slice(1).map(type), type('x')]],
  ['ctrl-z-enter', [type('12'), ctrl('z'), keys('Enter'), type('x')]],
  ['ctrl-d-enter', [type('12'), ctrl('d'), keys('Enter'), type('x')]],
  ['break-ctrl-c', [type('100\n'), type('1'), ctrl('c')]],
  ['break-ctrl-break', [type('100\n'), type('1'), ctrl('Cancel')]],
  ['ctrl-c-at-the-final-key', [...kEntries.map(type), ctrl('c')]],
  ['final-key-enter', [...kEntries.map(type), keys('Enter')]],
  ['final-key-f1', [...kEntries.map(type), keys('F1')]],
  ['final-key-arrow-up', [...kEntries.map(type), keys('ArrowUp')]],
  ['final-key-non-ascii', [...kEntries.map(type), type('º')]],
  ['entry-with-letters-and-1252', ['abc\n', '1€º\n', '10\n', '0.1\n', 'q'].map(type)],
  ['run-again', [...kEntries.map(type), type('x'), click('#again'), type('0\n')]],
];

const kTamrelSessions = [
  ['typical', [type('100\n'), type('10\n'), click('.close-box')]],
  ['domain-at-100', [type('0\n10\n'), keys('Enter'), click('.close-box')]],
  ['domain-at-210', [type('100\n-1\n'), keys('Enter'), keys('Enter'), click('.close-box')]],
  ['overflow', [type('1e39\n10\n'), keys('Enter'), click('.close-box')]],
  ['ctrl-z', [type('12'), ctrl('z'), keys('Enter'), click('.close-box')]],
  ['ctrl-d', [type('12'), ctrl('d'), type('\n10\n'), click('.close-box')]],
  ['backspace', [type('1000'), keys('Backspace'), type('\n10\n'), click('.close-box')]],
  ['long-line', [type(`${' '.repeat(78)}1`), type('000'), keys('Backspace'), type('\n10\n'), click('.close-box')]],
  ['empty-lines-scroll', [type('\n'.repeat(20)), type('100\n10\n'), click('.close-box')]],
  ['entry-with-1252', [type('1€º\n'), keys('Enter'), type('10\n'), click('.close-box')]],
  ['break-ctrl-c', [type('100\n'), ctrl('c'), type('10\n'), ctrl('c'), click('.close-box')]],
  ['break-ctrl-break', [type('100\n'), ctrl('Cancel'), click('.close-box')]],
  ['close-while-reading', [click('.close-box')]],
  ['ctrl-q-while-reading', [type('10'), ctrl('q')]],
  ['close-over-a-report', [type('0\n10\n'), click('.close-box')]],
  ['run-again', [type('100\n10\n'), click('.close-box'), click('#again'), type('1\n')]],
];

const kStopSessions = [
  ['the-stop', [keys('Enter'), keys('Enter'), keys('Enter')]],
  ['close-over-the-stop', [keys('Enter'), click('.close-box')]],
];

const kPages = [
  {page: 'quinlar.html', folder: options.site, sessions: kQuinlarSessions},
  {page: 'tamrel.html', folder: options.site, sessions: kTamrelSessions},
  {page: 'direct_h_call.html', folder: options['stop-site'], sessions: kStopSessions},
];

// Everything the page shows as text, each piece as the page holds it.
function pageState() {
  // The terminal's tree for screen readers is hidden, and brought up to date
  // on timers of its own: the text is what the page shows without it.
  const forScreenReaders = [...document.querySelectorAll('.xterm-accessibility')];
  for (const element of forScreenReaders) element.style.display = 'none';
  const state = {text: document.body.innerText};
  for (const element of forScreenReaders) element.style.display = '';
  if (window.terminal) {
    const buffer = terminal.buffer.active;
    state.lines = [];
    for (let i = 0; i < buffer.length; ++i) {
      const line = buffer.getLine(i);
      state.lines.push((line.isWrapped ? '+' : ' ') + line.translateToString(true));
    }
    state.cursor = [buffer.cursorX, buffer.cursorY, buffer.baseY];
  }
  const rows = document.querySelectorAll('.text-area .row');
  if (rows.length > 0) state.rows = [...rows].map(row => row.textContent);
  const title = document.querySelector('.title-text');
  if (title) state.title = title.textContent;
  const caret = document.querySelector('.caret');
  if (caret) state.caret = [caret.hidden, caret.style.left, caret.style.top];
  state.boxes = [...document.querySelectorAll('.message-box')].map(
    box => [box.querySelector('.box-caption').textContent, box.querySelector('.box-text').textContent]);
  const status = document.getElementById('status');
  state.status = [status.hidden, status.textContent, status.dataset.exitStatus ?? null];
  state.focus = document.activeElement ? document.activeElement.className || document.activeElement.id : null;
  return JSON.stringify(state);
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The page's state once it has been the same for 400 ms (a loaded machine
// can put off the terminal's later updates by a quarter of a second).
async function settled(page) {
  let last = null;
  let since = Date.now();
  for (const deadline = Date.now() + 10000; Date.now() < deadline; await sleep(40)) {
    const now = await page.evaluate(pageState);
    if (now !== last) {
      last = now;
      since = Date.now();
    } else if (Date.now() - since >= 400) {
      return last;
    }
  }
  return last;
}

// The screenshot once two in a row are the same.
async function stillScreenshot(page) {
  let last = null;
  for (let i = 0; i < 20; ++i) {
    const now = Buffer.from(await page.screenshot());
    if (last && now.equals(last)) return now;
    last = now;
    await sleep(60);
  }
  return last;
}

// The state and the screenshot of a page that has stopped changing: a
// browser may draw what it has put off only for the screenshot (Firefox's
// terminal rows), so the state is read again after it.
async function stillPage(page) {
  let state = await settled(page);
  for (let i = 0; i < 10; ++i) {
    const shot = await stillScreenshot(page);
    const after = await settled(page);
    if (after === state) return {state, shot};
    state = after;
  }
  return {state: `${state} (never still)`, shot: await stillScreenshot(page)};
}

async function pressTogether(page, names) {
  const [last, ...held] = [...names].reverse();
  for (const key of held.reverse()) await page.keyboard.down(key);
  await page.keyboard.press(last);
  for (const key of held.reverse()) await page.keyboard.up(key);
}

async function perform(page, step) {
  if (typeof step === 'string') step = {type: step};
  if (step.type !== undefined) await page.keyboard.type(step.type);
  else if (step.keys) await pressTogether(page, step.keys);
  else await page.click(step.click);
}

// The blinking carets stopped, so that a screenshot taken at any moment is
// the same.
const kNoBlinking = '*, *::before, *::after { animation: none !important; transition: none !important; }';

async function runSession(browser, {page: file, folder}, [name, steps], shotsDir) {
  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 820});
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  await page.goto(pathToFileURL(path.join(folder, file)).href);
  await page.addStyleTag({content: kNoBlinking});
  const records = [];
  const shotName = `${file.replace('.html', '')}-${name}`;
  for (let i = 0; i <= steps.length; ++i) {
    if (i > 0) await perform(page, steps[i - 1]);
    const {state, shot} = await stillPage(page);
    writeFileSync(path.join(shotsDir, `${shotName}-${i}.png`), shot);
    records.push({step: i === 0 ? 'opened' : JSON.stringify(steps[i - 1]), state,
      screenshot: createHash('sha256').update(shot).digest('hex')});
  }
  await page.close();
  return {records, errors};
}

const only = options.only ? new Set(options.only.split(',')) : null;
mkdirSync(options.shots, {recursive: true});
const browser = await launchHeadless(options.driver, options.browser);
const results = {};
try {
  for (const pageSpec of kPages) {
    for (const session of pageSpec.sessions) {
      const name = `${pageSpec.page} ${session[0]}`;
      if (only && !only.has(name)) continue;
      try {
        results[name] = await runSession(browser, pageSpec, session, options.shots);
      } catch (error) {
        results[name] = {records: [], errors: [`the session failed: ${error}`]};
      }
    }
  }
} finally {
  await browser.close();
}
writeFileSync(options.out, JSON.stringify(results));
