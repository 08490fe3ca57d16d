// The browsers the pages are driven in: the system's own Chromium or
// Firefox, headless, through the puppeteer-core installed in `driverDir`.
import {createRequire} from 'node:module';
import path from 'node:path';

const kBrowsers = {
  chromium: {browser: 'chrome', executablePath: '/usr/bin/chromium', args: ['--no-sandbox']},
  firefox: {browser: 'firefox', executablePath: '/usr/bin/firefox-esr'},
};

export function launchHeadless(driverDir, name) {
  const puppeteer = createRequire(path.resolve(driverDir, 'package.json'))('puppeteer-core');
  return puppeteer.launch({...kBrowsers[name], headless: true});
}
