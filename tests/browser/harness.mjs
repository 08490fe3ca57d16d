// What the page tests share: one browser for a whole test file (Chromium
// or Firefox, the system's own, headless, driven by puppeteer-core), a new
// page for each case, every request the page makes checked to stay in the
// site's folder, and one screenshot per state kept in the build tree.
import {mkdirSync} from 'node:fs';
import {pathToFileURL} from 'node:url';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {launchHeadless} from './browsers.mjs';

const {values: options} = parseArgs({
  options: {
    browser: {type: 'string'},
    site: {type: 'string'},
    driver: {type: 'string'},
    screenshots: {type: 'string'},
  },
});

export const browserName = options.browser;
export const siteDir = path.resolve(options.site);

export async function launchBrowser() {
  return launchHeadless(options.driver, browserName);
}

const shotsDir = path.join(options.screenshots, browserName);
mkdirSync(shotsDir, {recursive: true});

// A page opened from the folder, as a user opens it; the requests it makes
// and the errors it throws are kept for the case to check.
export async function openPage(browser, folder, file) {
  return openAddress(browser, pathToFileURL(folder).href + '/', file);
}

// The same for a folder given by its address, for a name that no string
// path spells (bytes that are not UTF-8).
export async function openAddress(browser, folderUrl, file) {
  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 820});
  const requests = [];
  const errors = [];
  page.on('request', request => requests.push(request.url()));
  page.on('pageerror', error => errors.push(String(error)));
  await page.goto(folderUrl + file);
  return {page, requests, errors, folderUrl};
}

// Only files of the page's own folder, and no fault of the page's.
export function checkStayedHome(assert, opened) {
  for (const url of opened.requests) {
    assert.ok(url.startsWith(opened.folderUrl) || url.startsWith('data:'), `request outside the folder: ${url}`);
  }
  assert.deepEqual(opened.errors, []);
}

// Named after the program whose page the test file drives.
const shotPrefix = path.basename(process.argv[1]).replace(/_page_test\.mjs$/, '');
export async function screenshot(page, name) {
  await page.screenshot({path: path.join(shotsDir, `${shotPrefix}-${name}.png`)});
}

export async function waitFor(page, predicate, ...args) {
  return page.waitForFunction(predicate, {timeout: 10000, polling: 20}, ...args);
}

// The page's end line, once the program has ended: its exit status.
export async function exitStatus(page) {
  await waitFor(page, () => !document.getElementById('status').hidden);
  return page.$eval('#status', e => e.dataset.exitStatus);
}

// What a copy command puts on the clipboard from the page's selection: the
// text the page's own copy handling leaves there, or the selected text that
// the browser copies when nothing handles it.
export async function copiedText(page) {
  return page.evaluate(() => {
    let copied = null;
    const listen = event => {
      copied = event.clipboardData.getData('text/plain') || document.getSelection().toString();
    };
    window.addEventListener('copy', listen);
    document.execCommand('copy');
    window.removeEventListener('copy', listen);
    return copied;
  });
}

// The pages' break keys, as a user presses them.
export const kBreakKeys = [
  {name: 'ctrl-c', keys: ['Control', 'c']},
  {name: 'ctrl-break', keys: ['Control', 'Cancel']},
];

// Presses the keys together: the modifiers held down, the last key pressed
// and released, then the modifiers released in turn.
export async function pressTogether(page, keys) {
  const [last, ...held] = [...keys].reverse();
  for (const key of held.reverse()) await page.keyboard.down(key);
  await page.keyboard.press(last);
  for (const key of held.reverse()) await page.keyboard.up(key);
}
