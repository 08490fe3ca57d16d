// The pages of the unpacked zip, opened from its folder: the index leads to
// both programs, and each runs its dialogue to the end.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';

import {launchBrowser, openPage, checkStayedHome, screenshot, waitFor, exitStatus, siteDir} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

async function follow(page, link) {
  await Promise.all([page.waitForNavigation(), page.click(`a[href="${link}"]`)]);
}

test('from the index to both programs, each to its end', async () => {
  const opened = await openPage(browser, siteDir, 'index.html');
  const {page} = opened;
  await screenshot(page, 'index');

  await follow(page, 'tamrel.html');
  await waitFor(page, () => !document.querySelector('.caret').hidden);
  await page.keyboard.type('100\n10\n');
  await waitFor(page, () => document.querySelector('.title-text').textContent.startsWith('(Inactive'));
  const rows = await page.$$eval('.text-area .row', all => all.map(row => row.textContent.trimEnd()));
  assert.ok(rows.includes(' The mean molecular weight of the petroleum oil is 477.951080 g/mol'));
  await screenshot(page, 'tamrel');
  await page.click('.close-box');
  assert.equal(await exitStatus(page), '0');

  await follow(page, 'index.html');
  await follow(page, 'quinlar.html');
  await page.keyboard.type('100\n1\n10\n0.1\n');
  await waitFor(page, () => document.querySelector('.xterm-rows').textContent.includes('8.871'));
  await screenshot(page, 'quinlar');
  await page.keyboard.type('x');
  assert.equal(await exitStatus(page), '0');
  checkStayedHome(assert, opened);
  await page.close();
});
