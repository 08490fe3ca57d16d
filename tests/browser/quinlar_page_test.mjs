// quinlar's page in a real browser: its console in the page's terminal
// emulator, typed into as a user types, the fault reports and the stop
// lines in order, the final key, the break keys, copying, and the page's
// line with the exit status.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';

import {
  launchBrowser, openPage, checkStayedHome, screenshot, waitFor, exitStatus, copiedText, siteDir, kBreakKeys,
  pressTogether
} from './harness.mjs';

const kBanner = ['*'.repeat(64), `*${' '.repeat(62)}*`, '*   PROGRAM FOR THE ESTIMATION OF THE MEAN MOLECULAR WEIGHT    *',
  '*   OF PETROLEUM OILS FROM KINEMATIC VISCOSITY MEASUREMENTS    *',
  '*                 (error analysis included)                    *', '*'.repeat(64)];
const kPrompts = [
  'insert the kinematic viscosity (cSt) of the petroleum oil at 100ºF (37.78ºC):',
  'insert the error linked to the kinematic viscosity (cSt) at 100ºF (37.78ºC):',
  'insert the kinematic viscosity (cSt) of the petroleum oil at 210ºF (98.89ºC):',
  'insert the error linked to the kinematic viscosity (cSt) at 210ºF (98.89ºC):',
];
const kTypical = ['416.386597', '252.944092', '0.625440', '477.951080', '8.871104'];
const kNan = ['-NAN', '-NAN', '-NAN', '-NAN', '+NAN'];
const kDomain = 'log10: DOMAIN error';
const kOverflow = 'log10: OVERFLOW error';

function resultLines([h100, vsf, s, mw, error]) {
  return [` H100 = ${h100}`, ` VSF = ${vsf}`, ` S = ${s}`, '',
    ` The mean molecular weight of the petroleum oil is ${mw} g/mol`,
    ` The error associated to the mean molecular weight of the petroleum oil is ${error} g/mol`];
}
const stopLines = name => [`Floating point error: ${name}.`, 'Abnormal program termination'];

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// Everything the console has shown, scrolled-off lines included, a line
// that wrapped at the 80th column joined again.
async function transcript(page) {
  return page.evaluate(() => {
    const buffer = terminal.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i) {
      const line = buffer.getLine(i);
      const text = line.translateToString(true);
      if (line.isWrapped) lines[lines.length - 1] += text; else lines.push(text);
    }
    while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    return lines.map(line => line.trimEnd());
  });
}

// What the page shows as text: the rows of the terminal's screen, where
// the terminal draws a space as a no-break space.
async function screenText(page) {
  return page.$$eval('.xterm-rows > div', rows => rows.map(row => row.textContent.replace(/\u00a0/g, ' ').trimEnd()));
}

async function waitForLine(page, text) {
  for (const deadline = Date.now() + 10000; Date.now() < deadline;) {
    if ((await transcript(page)).includes(text)) return;
    await new Promise(resolve => setTimeout(resolve, 20));
  }
  assert.fail(`never shown: ${text}\n${(await transcript(page)).join('\n')}`);
}

// Types each entry with Enter, each once its prompt is on the screen.
async function answer(page, entries, first = 0) {
  for (const [i, entry] of entries.entries()) {
    await waitForLine(page, kPrompts[first + i]);
    await page.keyboard.type(`${entry}\n`);
  }
}

// The entries in prompt order; what comes between the separator and the
// result lines; the result lines, or the stop.
const kDialogues = [
  {name: 'typical', entries: ['100', '1', '10', '0.1'], reports: [], results: kTypical},
  {name: 'domain-at-100', entries: ['0', '1', '10', '0.1'], reports: [kDomain], results: kNan},
  {name: 'domain-at-210', entries: ['100', '1', '-1', '0.1'], reports: [kDomain, kDomain, kDomain],
    results: ['416.386597', '-NAN', '-NAN', '-NAN', '+NAN']},
  {name: 'domain-twice', entries: ['-0.6', '1', '10', '0.1'], reports: [kDomain, kDomain, kDomain], results: kNan},
  {name: 'overflow', entries: ['1e39', '1', '10', '0.1'], reports: [kOverflow, kOverflow],
    results: ['268335.593750', '268172.156250', '1318433536.000000', '353861785092096.000000', '5978835968.000000']},
  {name: 'infinite-error', entries: ['100', '1e39', '10', '0.1'], reports: [],
    results: ['416.386597', '252.944092', '0.625440', '477.951080', '+INF']},
  {name: 'stop-overflow', entries: ['100', '1e38', '10', '0'], reports: stopLines('Overflow'), stop: true},
  {name: 'stop-domain', entries: ['1e39', '1e39', '10', '0.1'], reports: [kOverflow, kOverflow, ...stopLines('Domain')],
    stop: true},
];

for (const dialogue of kDialogues) {
  test(`dialogue ${dialogue.name}`, async () => {
    const opened = await openPage(browser, siteDir, 'quinlar.html');
    const {page} = opened;
    await answer(page, dialogue.entries);
    const echoed = dialogue.entries.flatMap((entry, i) => [kPrompts[i], entry]);
    const expected = [...kBanner, '', '', ...echoed, '', '', ...dialogue.reports];
    if (dialogue.stop) {
      assert.equal(await exitStatus(page), '3');
      assert.deepEqual(await transcript(page), expected);
      await screenshot(page, `${dialogue.name}-ended`);
    } else {
      expected.push(...resultLines(dialogue.results));
      await waitForLine(page, expected[expected.length - 1]);
      assert.deepEqual(await transcript(page), expected);
      assert.ok(await page.$eval('#status', s => s.hidden));  // the final key is awaited
      await screenshot(page, `${dialogue.name}-final-key`);
      await page.keyboard.type('x');
      assert.equal(await exitStatus(page), '0');
      assert.deepEqual(await transcript(page), [...expected, 'x']);
    }
    checkStayedHome(assert, opened);
    await page.close();
  });
}

// The final key: a character is echoed and a line break follows it; Enter
// and keys without a character show nothing; each ends the program.
const kFinalKeys = [
  {name: 'letter', key: 'q', echo: ['q']},
  {name: 'enter', key: 'Enter', echo: []},
  {name: 'function-key', key: 'F1', echo: []},
  {name: 'cursor-key', key: 'ArrowUp', echo: []},
];
for (const finalKey of kFinalKeys) {
  test(`final key ${finalKey.name}`, async () => {
    const opened = await openPage(browser, siteDir, 'quinlar.html');
    const {page} = opened;
    await answer(page, ['100', '1', '10', '0.1']);
    const last = resultLines(kTypical)[5];
    await waitForLine(page, last);
    await page.keyboard.press(finalKey.key);
    assert.equal(await exitStatus(page), '0');
    const lines = await transcript(page);
    assert.deepEqual(lines.slice(lines.indexOf(last) + 1), finalKey.echo);
    await screenshot(page, `final-key-${finalKey.name}`);
    checkStayedHome(assert, opened);
    await page.close();
  });
}

// A break key while a number is typed: the program ends as an interrupt
// ends it, with no result, and the page says so.
for (const breakKey of kBreakKeys) {
  test(`break with ${breakKey.name}`, async () => {
    const opened = await openPage(browser, siteDir, 'quinlar.html');
    const {page} = opened;
    await answer(page, ['100']);
    await waitForLine(page, kPrompts[1]);
    await page.keyboard.type('1');
    await pressTogether(page, breakKey.keys);
    assert.equal(await exitStatus(page), '130');
    const lines = await transcript(page);
    assert.equal(lines[lines.length - 1], '1^C');
    assert.ok(!lines.some(line => line.startsWith(' H100')));
    await screenshot(page, `break-${breakKey.name}`);
    // The program has ended for the user: nothing typed reaches it now.
    await page.click('.console');
    await page.keyboard.type('100\n1\n10\n0.1\nx');
    await new Promise(resolve => setTimeout(resolve, 300));
    assert.deepEqual(await transcript(page), lines);
    checkStayedHome(assert, opened);
    await page.close();
  });
}

// Ctrl+Z then Enter ends the input as the program reads it: the line is
// echoed with ^Z, and the later prompts follow at once, their values zero.
test('Ctrl+Z and Enter end the input', async () => {
  const opened = await openPage(browser, siteDir, 'quinlar.html');
  const {page} = opened;
  await waitForLine(page, kPrompts[0]);
  await page.keyboard.type('12');
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  await page.keyboard.press('Enter');
  await waitForLine(page, resultLines(kNan)[1]);
  const lines = await transcript(page);
  assert.deepEqual(lines.slice(8, 17), [kPrompts[0], '12^Z', kPrompts[1], kPrompts[2], kPrompts[3], '', '', kDomain,
    ' H100 = 190.138885']);
  await screenshot(page, 'ctrl-z');
  await page.keyboard.type('x');
  assert.equal(await exitStatus(page), '0');
  checkStayedHome(assert, opened);
  await page.close();
});

// Backspace takes back the last character typed, on the screen and in the
// line handed on; the text is on the page; a result line is copied as a
// user copies it; and the program runs again.
test('Backspace, the text on the page, copying a result line, running again', async () => {
  const opened = await openPage(browser, siteDir, 'quinlar.html');
  const {page} = opened;
  await waitForLine(page, kPrompts[0]);
  await page.keyboard.type('1000');
  await page.keyboard.press('Backspace');
  await waitFor(page, () => terminal.buffer.active.getLine(9).translateToString(true).trimEnd() === '100');
  await screenshot(page, 'backspace');
  await page.keyboard.type('\n');
  await answer(page, ['1', '10', '0.1'], 1);
  const mw = resultLines(kTypical)[4];
  await waitForLine(page, mw);
  assert.ok((await screenText(page)).includes(mw));
  // and for screen readers, which the terminal updates a little later
  await waitFor(page, () => document.querySelector('.xterm-accessibility-tree').textContent.includes('477.951080'));

  const rows = await page.$$('.xterm-rows > div');
  const texts = await screenText(page);
  const box = await rows[texts.indexOf(mw)].boundingBox();
  // the 80th column is in view, not under the terminal's scroll bar
  const uncovered = await page.evaluate(() => {
    const viewport = document.querySelector('.xterm-viewport');
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    return viewport.getBoundingClientRect().left + viewport.clientWidth >= screen.right;
  });
  assert.ok(uncovered, 'the scroll bar covers the last columns');
  await page.mouse.click(box.x + 40, box.y + box.height / 2, {count: 3});
  await waitFor(page, () => terminal.hasSelection());
  assert.equal((await copiedText(page)).trimEnd(), mw);
  await screenshot(page, 'copied');

  await page.keyboard.type('x');
  assert.equal(await exitStatus(page), '0');
  await page.click('#again');
  await waitForLine(page, kPrompts[0]);
  assert.ok(await page.$eval('#status', s => s.hidden));
  assert.deepEqual((await transcript(page)).slice(0, 6), kBanner);
  checkStayedHome(assert, opened);
  await page.close();
});

// A read whose input fails (the page's terminal rejecting it) ends the read
// with an error the program reports, not with a program that never wakes.
test('a failed read of the input ends the program', async () => {
  const opened = await openPage(browser, siteDir, 'quinlar.html');
  const {page} = opened;
  await answer(page, ['100', '1', '10', '0.1']);
  await waitForLine(page, resultLines(kTypical)[4]);
  await page.keyboard.type('x');
  assert.equal(await exitStatus(page), '0');
  await page.evaluate(() => {
    const made = makeConsole;
    window.makeConsole = (...args) => {
      const console = made(...args);
      console.readInput = () => Promise.reject(new Error('the input has failed'));
      return console;
    };
  });
  await page.click('#again');
  assert.equal(await exitStatus(page), '1');
  await waitForLine(page, 'quinlar: standard input: I/O error');
  await page.close();
});

// After the end the console takes no key: it echoes nothing, and no key
// typed after the final key (an Enter too many, the rest of an entry typed
// ahead) reaches the offer to run again, which has not taken the focus.
test('keys after the end reach neither the console nor the offer to run again', async () => {
  const opened = await openPage(browser, siteDir, 'quinlar.html');
  const {page} = opened;
  await answer(page, ['100', '1', '10']);
  await waitForLine(page, kPrompts[3]);
  await page.keyboard.type('0.1\nx\n\n.1\nyz');
  assert.equal(await exitStatus(page), '0');
  await new Promise(resolve => setTimeout(resolve, 300));
  const lines = await transcript(page);
  assert.deepEqual(lines.slice(-7), [...resultLines(kTypical), 'x']);
  assert.ok(await page.$eval('#status', s => !s.hidden));
  assert.ok(await page.$eval('#again', again => document.activeElement !== again));
  await screenshot(page, 'keys-after-the-end');
  checkStayedHome(assert, opened);
  await page.close();
});

// A click on the page beside the console gives the console the keys, as
// typing anywhere on tamrel's page reaches its window.
test('a click beside the console gives it the keyboard', async () => {
  const opened = await openPage(browser, siteDir, 'quinlar.html');
  const {page} = opened;
  await waitForLine(page, kPrompts[0]);
  await page.click('.lead');
  await page.keyboard.type('100\n');
  await waitForLine(page, kPrompts[1]);
  await page.click('h1');
  await page.keyboard.type('1\n10\n0.1\n');
  await waitForLine(page, resultLines(kTypical)[5]);
  await screenshot(page, 'typed-after-a-click-beside');
  await page.keyboard.type('x');
  assert.equal(await exitStatus(page), '0');
  checkStayedHome(assert, opened);
  await page.close();
});

// A final key pasted with the last entry is the final key, as a terminal
// hands on the unfinished line once the key mode starts.
test('a final key pasted with the last entry ends the program', async () => {
  const opened = await openPage(browser, siteDir, 'quinlar.html');
  const {page} = opened;
  await answer(page, ['100', '1', '10']);
  await waitForLine(page, kPrompts[3]);
  await page.evaluate(() => terminal.paste('0.1\nx'));
  assert.equal(await exitStatus(page), '0');
  const lines = await transcript(page);
  for (const line of resultLines(kTypical)) assert.ok(lines.includes(line), lines.join('\n'));
  checkStayedHome(assert, opened);
  await page.close();
});

// The page says what makes the program's report appear: what to change.
test('the page explains the domain report', async () => {
  const opened = await openPage(browser, siteDir, 'quinlar.html');
  const text = await opened.page.$eval('.lead', lead => lead.textContent.replace(/\s+/g, ' '));
  assert.match(text, /log10: DOMAIN error.* means a viscosity below 0\.4 cSt/);
  await opened.page.close();
});
