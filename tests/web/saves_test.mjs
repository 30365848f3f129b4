// web/page/saves.js in a real browser: what a game's store writes is read
// back byte for byte after the page reloads, each game keeps its own
// directory whatever its key, and paths that lead out of it are refused.
import assert from 'node:assert/strict';

import { launchBrowser, runCases, serveWebFolder } from './browser.mjs';

// Every byte value, line ends of both kinds and a NUL: what a text-minded
// store would change.
const allBytes = [...Array(256).keys(), 13, 10, 10, 13, 0];
const text = (s) => [...Buffer.from(s, 'utf8')];

const handle = (page, gameKey, save) => page.evaluate(([key, save]) => window.probe.handle(key, save), [gameKey, save]);

async function load(page, gameKey) {
  const saves = await page.evaluate((key) => window.probe.load(key), gameKey);
  return saves.sort((a, b) => (a.path < b.path ? -1 : 1));
}

async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => window.ready);
}

const cases = [
  [
    'a game that has not saved has no saves',
    async ({ page }) => assert.deepEqual(await load(page, 'Fresh'), []),
  ],
  [
    'written saves read back byte for byte after a reload',
    async ({ page }) => {
      assert.equal(await handle(page, 'Quest', { op: 'write', path: 'slots/1.sav', bytes: allBytes }), true);
      assert.equal(await handle(page, 'Quest', { op: 'write', path: 'game.sav', bytes: text('[a]\nlong=old contents\n') }), true);
      // Shorter than what it replaces: nothing of the old file is left.
      assert.equal(await handle(page, 'Quest', { op: 'write', path: 'game.sav', bytes: text('[a]\nx=é\n') }), true);
      assert.equal(await handle(page, 'Quest', { op: 'write', path: 'empty.sav', bytes: [] }), true);
      await reload(page);
      assert.deepEqual(await load(page, 'Quest'), [
        { path: 'empty.sav', bytes: [] },
        { path: 'game.sav', bytes: text('[a]\nx=é\n') },
        { path: 'slots/1.sav', bytes: allBytes },
      ]);
    },
  ],
  [
    'a removed save is gone after a reload; removing a missing one is no failure',
    async ({ page }) => {
      assert.equal(await handle(page, 'Quest', { op: 'remove', path: 'game.sav' }), true);
      assert.equal(await handle(page, 'Quest', { op: 'remove', path: 'slots/none.sav' }), true);
      await reload(page);
      assert.deepEqual(
        (await load(page, 'Quest')).map((save) => save.path),
        ['empty.sav', 'slots/1.sav'],
      );
    },
  ],
  [
    'each game keeps its own directory, whatever its key',
    async ({ page }) => {
      for (const key of ['Other', '../Quest', 'Quest/slots', '.', '..']) {
        assert.equal(await handle(page, key, { op: 'write', path: '1.sav', bytes: text(key) }), true, key);
      }
      await reload(page);
      for (const key of ['Other', '../Quest', 'Quest/slots', '.', '..']) {
        assert.deepEqual(await load(page, key), [{ path: '1.sav', bytes: text(key) }], key);
      }
      assert.deepEqual(
        (await load(page, 'Quest')).map((save) => save.path),
        ['empty.sav', 'slots/1.sav'],
      );
    },
  ],
  [
    'paths that lead out of the game directory, and bad messages, are refused',
    async ({ page }) => {
      const refused = [
        { op: 'write', path: '../Other/1.sav', bytes: text('x') },
        { op: 'write', path: '/1.sav', bytes: text('x') },
        { op: 'write', path: 'slots/../../Other/1.sav', bytes: text('x') },
        { op: 'write', path: 'a//b.sav', bytes: text('x') },
        { op: 'write', path: 'a\\..\\b.sav', bytes: text('x') },
        { op: 'write', path: '', bytes: text('x') },
        { op: 'write', path: 'slots/1.sav' },
        { op: 'remove', path: '../Other/1.sav' },
        { op: 'rename', path: 'slots/1.sav' },
        // A file where a directory is needed.
        { op: 'write', path: 'empty.sav/inner.sav', bytes: text('x') },
      ];
      for (const save of refused) assert.equal(await handle(page, 'Quest', save), false, JSON.stringify(save));
      await reload(page);
      assert.deepEqual(await load(page, 'Other'), [{ path: '1.sav', bytes: text('Other') }]);
      assert.deepEqual(
        (await load(page, 'Quest')).map((save) => save.path),
        ['empty.sav', 'slots/1.sav'],
      );
    },
  ],
  [
    'without storage the game gets no saves and its writes fail, but nothing throws',
    async ({ browser, served }) => {
      const context = await browser.newContext();
      await context.addInitScript(() => {
        navigator.storage.getDirectory = () => Promise.reject(new DOMException('no storage here', 'SecurityError'));
      });
      const page = await context.newPage();
      await page.goto(`${served.url}saves.html`);
      await page.waitForFunction(() => window.ready);
      assert.deepEqual(await load(page, 'Quest'), []);
      assert.equal(await handle(page, 'Quest', { op: 'write', path: '1.sav', bytes: text('x') }), false);
      await context.close();
    },
  ],
];

await runCases(cases, {
  async setup() {
    const served = await serveWebFolder();
    const browser = await launchBrowser();
    const context = await browser.newContext();
    const page = await context.newPage();
    page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
    await page.goto(`${served.url}saves.html`);
    await page.waitForFunction(() => window.ready);
    return { served, browser, page };
  },
  async teardown({ served, browser }) {
    await browser.close();
    await served.close();
  },
});
