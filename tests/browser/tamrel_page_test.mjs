// tamrel's page in a real browser: its text window typed into as a user
// types, the message boxes confirmed with the keyboard, the break keys,
// closing, the stop, and the page's line with the exit status.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {copyFileSync, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';

import {
  launchBrowser, openPage, openAddress, checkStayedHome, screenshot, waitFor, exitStatus, copiedText, siteDir, kBreakKeys,
  pressTogether
} from './harness.mjs';

const kStopSite = path.join(siteDir, '..', 'tests', 'browser', 'stop-site');

const kPrompt100 = 'insert the kinematic viscosity (cSt) of the petroleum oil at 100ºF (37.78ºC):';
const kPrompt210 = 'insert the kinematic viscosity (cSt) of the petroleum oil at 210ºF (98.89ºC):';
const kTypical = ['416.386597', '252.944092', '0.625440', '477.951080'];
const kDomain = 'log10: DOMAIN error\n';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

async function rows(page) {
  return page.$$eval('.text-area .row', all => all.map(row => row.textContent));
}
const trimmed = lines => lines.map(line => line.trimEnd());
const title = page => page.$eval('.title-text', e => e.textContent);

function resultLines([h100, vsf, s, mw]) {
  return [` H100 = ${h100}`, ` VSF = ${vsf}`, ` S = ${s}`, '',
    ` The mean molecular weight of the petroleum oil is ${mw} g/mol`];
}

// The read waits: the caret shows, at the cursor.
async function waitForRead(page) {
  await waitFor(page, () => !document.querySelector('.caret').hidden);
}

// The cursor as the caret marks it: [row, column].
async function caretCell(page) {
  return page.$eval('.caret', caret => {
    const column = Number(caret.style.left.replace('ch', ''));
    const row = Number(caret.style.top.match(/calc\((\d+) \*/)[1]);
    return [row, column];
  });
}

// Each step types text (a line break as Enter) or presses a key, with
// modifiers held: {keys: ['Control', 'z']}.
async function perform(page, steps) {
  for (const step of steps) {
    if (typeof step === 'string') {
      await page.keyboard.type(step);
    } else {
      await pressTogether(page, step.keys);
    }
  }
}

// Each box in turn: its caption, its text (a report's with its line break), the stop icon and one OK button
// with the focus; Enter confirms it. The next box may come up at once, so a
// confirmed box is marked until it has gone.
async function confirmBoxes(page, caption, texts, shotName) {
  for (const [i, text] of texts.entries()) {
    await waitFor(page, () => document.querySelector('.message-box:not([data-confirmed])'));
    const box = await page.$eval('.message-box:not([data-confirmed])', element => ({
      caption: element.querySelector('.box-caption').textContent,
      text: element.querySelector('.box-text').textContent,
      icon: element.querySelector('.stop-icon').getAttribute('aria-label'),
      buttons: [...element.querySelectorAll('button')].map(b => b.textContent),
      focused: document.activeElement.textContent,
      boxes: document.querySelectorAll('.message-box').length,
    }));
    assert.deepEqual(box, {caption, text, icon: 'Stop', buttons: ['OK'], focused: 'OK', boxes: 1});
    await screenshot(page, `${shotName}-box-${i + 1}`);
    await page.$eval('.message-box', element => { element.dataset.confirmed = ''; });
    await page.keyboard.press('Enter');
  }
  await waitFor(page, () => !document.querySelector('.message-box[data-confirmed]'));
}

async function closeWindow(page) {
  await page.click('.close-box');
}

const kDialogues = [
  {name: 'typical', steps: ['100\n10\n'], boxes: [], results: kTypical},
  {name: 'domain-at-100', steps: ['0\n10\n'], boxes: [kDomain],
    results: ['-NAN', '-NAN', '-NAN', '-NAN']},
  {name: 'domain-at-210', steps: ['100\n-1\n'], boxes: [kDomain, kDomain],
    results: ['416.386597', '-NAN', '-NAN', '-NAN']},
  {name: 'overflow', steps: ['1e39\n10\n'], boxes: ['log10: OVERFLOW error\n'],
    results: ['268335.593750', '268172.156250', '1318433536.000000', '353861785092096.000000']},
  {name: 'ctrl-z', steps: ['12', {keys: ['Control', 'z']}], boxes: [kDomain],
    results: ['190.138885', '-NAN', '-NAN', '-NAN'],
    screen: lines => assert.equal(lines[9], `12${kPrompt210}`)},
  {name: 'empty-lines-scroll', steps: ['\n'.repeat(20), '100\n10\n'], boxes: [], results: kTypical,
    screen: lines => {
      assert.deepEqual(lines.slice(23), [resultLines(kTypical)[4], '']);
      assert.notEqual(lines[0], '*'.repeat(64));  // the banner's top has scrolled away
    }},
];

for (const dialogue of kDialogues) {
  test(`dialogue ${dialogue.name}`, async () => {
    const opened = await openPage(browser, siteDir, 'tamrel.html');
    const {page} = opened;
    await waitForRead(page);
    await perform(page, dialogue.steps);
    await confirmBoxes(page, 'tamrel.html', dialogue.boxes, dialogue.name);
    await waitFor(page, () => document.querySelector('.title-text').textContent.startsWith('(Inactive'));
    const lines = trimmed(await rows(page));
    const results = resultLines(dialogue.results);
    const first = lines.indexOf(results[0]);
    assert.ok(first > 0, lines.join('\n'));
    assert.deepEqual(lines.slice(first, first + 5), results);
    assert.deepEqual(lines.slice(first - 2, first), ['', '']);
    if (dialogue.screen) dialogue.screen(lines);
    await screenshot(page, `${dialogue.name}-inactive`);
    await closeWindow(page);
    assert.equal(await exitStatus(page), '0');
    assert.ok(await page.$eval('#window', w => w.hidden));
    checkStayedHome(assert, opened);
    await page.close();
  });
}

test('the whole window of the typical dialogue, its caret, title and copying', async () => {
  const opened = await openPage(browser, siteDir, 'tamrel.html');
  const {page} = opened;
  await waitForRead(page);
  const path0 = decodeURIComponent(new URL(page.url()).pathname);
  assert.equal(await title(page), path0);
  assert.deepEqual(await caretCell(page), [9, 0]);
  await page.keyboard.type('100');
  await waitFor(page, () => document.querySelector('.caret').style.left === '3ch');
  await screenshot(page, 'typical-reading');
  await page.keyboard.type('\n10\n');
  await waitFor(page, () => document.querySelector('.title-text').textContent.startsWith('(Inactive'));
  const banner = ['*'.repeat(64), `*${' '.repeat(62)}*`, '*   PROGRAM FOR THE ESTIMATION OF THE MEAN MOLECULAR WEIGHT    *',
    '*   OF PETROLEUM OILS FROM KINEMATIC VISCOSITY MEASUREMENTS    *', `*${' '.repeat(62)}*`, '*'.repeat(64)];
  const expected = [...banner, '', '', kPrompt100, '100', kPrompt210, '10', '', '', ...resultLines(kTypical)];
  while (expected.length < 25) expected.push('');
  assert.deepEqual(trimmed(await rows(page)), expected);
  assert.equal(await title(page), `(Inactive ${path0})`);
  assert.ok(await page.$eval('.caret', c => c.hidden));

  // The result line, selected and copied as a user copies it.
  await page.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.querySelectorAll('.text-area .row')[18]);
    document.getSelection().removeAllRanges();
    document.getSelection().addRange(range);
  });
  assert.equal((await copiedText(page)).trimEnd(), resultLines(kTypical)[4]);
  await closeWindow(page);
  assert.equal(await exitStatus(page), '0');
  checkStayedHome(assert, opened);
  await page.close();
});

// Backspace, and a line longer than the window's 80 columns: the echo
// wraps onto the next row, Backspace takes the last character off it,
// and a narrow view follows the cursor. Ctrl+C with text selected copies
// and breaks nothing.
test('Backspace, a line longer than 80 columns, the view following the cursor', async () => {
  const opened = await openPage(browser, siteDir, 'tamrel.html');
  const {page} = opened;
  await page.setViewport({width: 480, height: 820});
  await waitForRead(page);
  await page.evaluate(() => {
    document.getSelection().selectAllChildren(document.querySelectorAll('.text-area .row')[2]);
  });
  await perform(page, [{keys: ['Control', 'c']}]);
  await page.evaluate(() => document.getSelection().removeAllRanges());
  await page.keyboard.type(`${' '.repeat(78)}1`);
  await waitFor(page, () => document.querySelector('.caret').style.left === '79ch');
  assert.ok(await page.$eval('.view', view => view.scrollLeft) > 0);
  await screenshot(page, 'long-line-at-the-edge');
  await page.keyboard.type('000');
  await waitFor(page, () => document.querySelectorAll('.text-area .row')[10].textContent.startsWith('00'));
  assert.equal(await page.$eval('.view', view => view.scrollLeft), 0);
  await screenshot(page, 'long-line');
  await page.keyboard.press('Backspace');
  await waitFor(page, () => document.querySelectorAll('.text-area .row')[10].textContent.trimEnd() === '0');
  assert.deepEqual(await caretCell(page), [10, 1]);
  await screenshot(page, 'long-line-backspace');
  await page.keyboard.type('\n10\n');
  await waitFor(page, () => document.querySelector('.title-text').textContent.startsWith('(Inactive'));
  const lines = trimmed(await rows(page));
  assert.deepEqual(lines.slice(8, 13), [kPrompt100, `${' '.repeat(78)}10`, '0', kPrompt210, '10']);
  assert.equal(lines[19], resultLines(kTypical)[4]);
  await closeWindow(page);
  assert.equal(await exitStatus(page), '0');
  checkStayedHome(assert, opened);
  await page.close();
});

// A break key while the second read waits: no result, the end step, keys
// and break keys doing nothing in the inactive window, 255 once closed.
for (const breakKey of kBreakKeys) {
  test(`break with ${breakKey.name}`, async () => {
    const opened = await openPage(browser, siteDir, 'tamrel.html');
    const {page} = opened;
    await waitForRead(page);
    await page.keyboard.type('100\n');
    await waitFor(page, () => document.querySelectorAll('.text-area .row')[10].textContent.startsWith('insert'));
    await waitForRead(page);
    await perform(page, [{keys: breakKey.keys}]);
    await waitFor(page, () => document.querySelector('.title-text').textContent.startsWith('(Inactive'));
    const before = await rows(page);
    await perform(page, ['10\n', {keys: breakKey.keys}]);
    await new Promise(resolve => setTimeout(resolve, 200));
    assert.deepEqual(await rows(page), before);
    assert.ok(!trimmed(before).some(line => line.startsWith(' H100')));
    assert.ok(await page.$eval('#status', s => s.hidden));
    await screenshot(page, `break-${breakKey.name}`);
    await closeWindow(page);
    assert.equal(await exitStatus(page), '255');
    await screenshot(page, `break-${breakKey.name}-ended`);
    checkStayedHome(assert, opened);
    await page.close();
  });
}

// Closing while a read waits ends the program at once with 255.
const kClosings = [
  {name: 'close-box', close: closeWindow},
  {name: 'ctrl-q', close: page => perform(page, [{keys: ['Control', 'q']}])},
];
for (const closing of kClosings) {
  test(`closing with the ${closing.name} while a read waits`, async () => {
    const opened = await openPage(browser, siteDir, 'tamrel.html');
    const {page} = opened;
    await waitForRead(page);
    await closing.close(page);
    assert.equal(await exitStatus(page), '255');
    assert.ok(await page.$eval('#window', w => w.hidden));
    assert.equal(await page.$eval('#status', s => s.textContent), 'tamrel ended with exit status 255.');
    await screenshot(page, `closed-${closing.name}`);
    checkStayedHome(assert, opened);
    await page.close();
  });
}

// The floating-point stop: its box after the report's, then the window gone
// without the end step, and status 3. Run again, the program starts anew.
test('the stop, and running again', async () => {
  const opened = await openPage(browser, kStopSite, 'direct_h_call.html');
  const {page} = opened;
  await confirmBoxes(page, 'direct_h_call.html', ['log10: SING error\n', 'Floating Point: Overflow'], 'stop');
  assert.equal(await exitStatus(page), '3');
  assert.ok(await page.$eval('#window', w => w.hidden));
  assert.equal(await page.$eval('#status', s => s.textContent), 'direct_h_call ended with exit status 3.');
  await screenshot(page, 'stop-ended');
  await page.keyboard.press('Enter');  // the focus is on the offer to run again
  await waitFor(page, () => document.querySelector('.message-box'));
  assert.ok(await page.$eval('#status', s => s.hidden));
  checkStayedHome(assert, opened);
  await page.close();
});

// Closing the window while a box is up ends the program as closing does at
// that point: 255 over a report's box, 3 over the stop's.
const kClosingOverBoxes = [
  {name: 'report', folder: siteDir, file: 'tamrel.html', typed: '0\n10\n', boxesBefore: 0, status: '255'},
  {name: 'stop', folder: kStopSite, file: 'direct_h_call.html', typed: '', boxesBefore: 1, status: '3'},
];
for (const closing of kClosingOverBoxes) {
  test(`closing the window over the ${closing.name}'s box`, async () => {
    const opened = await openPage(browser, closing.folder, closing.file);
    const {page} = opened;
    await page.keyboard.type(closing.typed);
    for (let i = 0; i < closing.boxesBefore; ++i) {
      await waitFor(page, () => document.querySelector('.message-box:not([data-confirmed])'));
      await page.$eval('.message-box', element => { element.dataset.confirmed = ''; });
      await page.keyboard.press('Enter');
    }
    await waitFor(page, () => document.querySelector('.message-box:not([data-confirmed])'));
    await closeWindow(page);
    assert.equal(await exitStatus(page), closing.status);
    assert.ok(await page.$eval('#window', w => w.hidden));
    assert.equal(await page.$$eval('.message-box', boxes => boxes.length), 0);
    checkStayedHome(assert, opened);
    await page.close();
  });
}

// Run again, the page holds one window: its 25 rows drawn anew, the caret
// at the first read's cell, and each key typed once.
test('running again: one window, each key taken once', async () => {
  const opened = await openPage(browser, siteDir, 'tamrel.html');
  const {page} = opened;
  await waitForRead(page);
  await page.keyboard.type('100\n10\n');
  await waitFor(page, () => document.querySelector('.title-text').textContent.startsWith('(Inactive'));
  await closeWindow(page);
  assert.equal(await exitStatus(page), '0');
  await page.click('#again');
  await waitForRead(page);
  assert.equal((await rows(page)).length, 25);
  assert.deepEqual(await caretCell(page), [9, 0]);
  assert.equal(trimmed(await rows(page))[8], kPrompt100);
  await page.keyboard.type('12');
  await waitFor(page, () => document.querySelector('.caret').style.left === '2ch');
  await new Promise(resolve => setTimeout(resolve, 200));
  assert.equal(trimmed(await rows(page))[9], '12');
  assert.deepEqual(await caretCell(page), [9, 2]);
  await screenshot(page, 'run-again-reading');
  await page.keyboard.type('\n10\n');
  await waitFor(page, () => document.querySelector('.title-text').textContent.startsWith('(Inactive'));
  const lines = trimmed(await rows(page));
  assert.equal(lines.length, 25);
  assert.deepEqual(lines.slice(8, 12), [kPrompt100, '12', kPrompt210, '10']);
  await closeWindow(page);
  assert.equal(await exitStatus(page), '0');
  checkStayedHome(assert, opened);
  await page.close();
});

// A click on the page while a box is up leaves the keyboard with the box:
// Enter still confirms it, as a modal box keeps it.
test('a click beside the message box leaves it the keyboard', async () => {
  const opened = await openPage(browser, siteDir, 'tamrel.html');
  const {page} = opened;
  await waitForRead(page);
  await page.keyboard.type('0\n10\n');
  await waitFor(page, () => document.querySelector('.message-box'));
  await page.click('.lead');
  await page.click('.text-area');
  await waitFor(page, () => document.activeElement.classList.contains('box-ok'));
  await screenshot(page, 'box-after-a-click-beside');
  await page.keyboard.press('Enter');
  await waitFor(page, () => document.querySelector('.title-text').textContent.startsWith('(Inactive'));
  await closeWindow(page);
  assert.equal(await exitStatus(page), '0');
  checkStayedHome(assert, opened);
  await page.close();
});

// The page from a folder whose name is bytes of Latin-1 (not UTF-8), and
// from one whose name has the signs an address escapes: the program runs,
// and its title is the path, the Latin-1 bytes read as code page 1252.
const kFolderNames = [
  {name: 'latin-1', bytes: Buffer.from('caf\xe9', 'latin1'), shown: 'café'},
  {name: 'signs-and-utf-8', bytes: Buffer.from('café 100% #1 ?&\'"', 'utf8'), shown: 'café 100% #1 ?&\'"'},
];
const kUnescaped = /[A-Za-z0-9._~\/-]/;
const fileAddress = bytes => 'file://' + [...bytes].map(byte => {
  const c = String.fromCharCode(byte);
  return byte < 0x80 && kUnescaped.test(c) ? c : `%${byte.toString(16).toUpperCase().padStart(2, '0')}`;
}).join('');
for (const folder of kFolderNames) {
  test(`the page from a folder named with ${folder.name}`, async () => {
    const parent = mkdtempSync(path.join(tmpdir(), 'tamrel-page-'));
    const where = Buffer.concat([Buffer.from(`${parent}/`), folder.bytes, Buffer.from('/')]);
    mkdirSync(where);
    for (const file of ['tamrel.html', 'tamrel.js', 'run.js', 'text_window.js', 'site.css']) {
      copyFileSync(path.join(siteDir, file), Buffer.concat([where, Buffer.from(file)]));
    }
    try {
      const opened = await openAddress(browser, fileAddress(where), 'tamrel.html');
      const {page} = opened;
      await waitForRead(page);
      assert.equal(await title(page), `${parent}/${folder.shown}/tamrel.html`);
      await page.keyboard.type('100\n10\n');
      await waitFor(page, () => document.querySelector('.title-text').textContent.startsWith('(Inactive'));
      assert.equal(trimmed(await rows(page))[18], resultLines(kTypical)[4]);
      await screenshot(page, `folder-${folder.name}`);
      await closeWindow(page);
      assert.equal(await exitStatus(page), '0');
      checkStayedHome(assert, opened);
      await page.close();
    } finally {
      rmSync(parent, {recursive: true, force: true});
    }
  });
}

// The page says what makes the program's report appear: what to change.
test('the page explains the domain report', async () => {
  const opened = await openPage(browser, siteDir, 'tamrel.html');
  const text = await opened.page.$eval('.lead', lead => lead.textContent.replace(/\s+/g, ' '));
  assert.match(text, /log10: DOMAIN error.* means a viscosity below 0\.4 cSt/);
  await opened.page.close();
});
