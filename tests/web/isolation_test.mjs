// The web folder's page is cross-origin isolated, so it has SharedArrayBuffer,
// both where serve.mjs sends the headers and, through coi-serviceworker.js,
// where the host sends none.
import assert from 'node:assert/strict';

import { launchBrowser, runCases, serveWebFolder } from './browser.mjs';


// Whether the page at `url` is isolated once it has settled: the service
// worker reloads it once, so a navigation may cut an evaluation short.
async function isolatedAt(browser, url) {
  const context = await browser.newContext();
  const tab = await context.newPage();
  await tab.goto(url);
  const end = Date.now() + 10000;
  let isolated = false;
  while (Date.now() < end) {
    try {
      isolated = await tab.evaluate(() => crossOriginIsolated && typeof SharedArrayBuffer === 'function');
      if (isolated) break;
    } catch {
      // the page is reloading
    }
    await tab.waitForTimeout(100);
  }
  await context.close();
  return isolated;
}

const cases = [
  [
    'served with the headers the page is isolated',
    async ({ browser, isolated }) => assert.equal(await isolatedAt(browser, `${isolated.url}isolation.html`), true),
  ],
  [
    'served without them the service worker isolates it',
    async ({ browser, plain }) => assert.equal(await isolatedAt(browser, `${plain.url}isolation.html`), true),
  ],
  [
    'without headers or service worker the page is not isolated',
    async ({ browser, plain }) => {
      const context = await browser.newContext({ serviceWorkers: 'block' });
      const tab = await context.newPage();
      await tab.goto(`${plain.url}isolation.html`);
      await tab.waitForTimeout(500);
      assert.equal(await tab.evaluate(() => crossOriginIsolated), false);
      await context.close();
    },
  ],
];

await runCases(cases, {
  async setup() {
    const browser = await launchBrowser();
    return { browser, isolated: await serveWebFolder(), plain: await serveWebFolder([], { isolation: false }) };
  },
  async teardown({ browser, isolated, plain }) {
    await browser.close();
    await isolated.close();
    await plain.close();
  },
});
