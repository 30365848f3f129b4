// The web build's sound outputs and save mirror in a worker, their messages
// taken by the page as page.js takes the game's: the core's effects and songs
// are heard on the page's output, a MIDI song's end reaches the core and
// starts the song again, and a save the core wrote is in the browser's
// storage after a reload, byte for byte. Skipped without emscripten or a
// browser.
import assert from 'node:assert/strict';
import path from 'node:path';

import { launchBrowser, runCases, serveWebFolder, testData } from './browser.mjs';
import { buildWebOutputs } from './web-outputs.mjs';

const kHeard = 0.005;
const kQuiet = 0.0005;

const call = (page, ...args) => page.evaluate((args) => window.probe.call(...args), args);
const peak = (page) => page.evaluate(() => window.probe.peak());

async function until(page, what, test, ms = 8000) {
  const end = Date.now() + ms;
  for (;;) {
    const level = await peak(page);
    if (test(level)) return;
    if (Date.now() > end) assert.fail(`${what} (peak ${level.toFixed(4)} after ${ms} ms)`);
    await page.waitForTimeout(25);
  }
}
const heard = (page, what) => until(page, `${what} is heard`, (level) => level > kHeard);
const silent = (page, what) => until(page, `${what} falls silent`, (level) => level < kQuiet);

const cases = [
  [
    "the core's effect is heard, and stops when the core frees it",
    async ({ page }) => {
      assert.equal(await call(page, 'OpenAudio', 1, 255), 1);
      const sound = await call(page, 'LoadSound', '/game/hit.wav');
      assert.notEqual(sound, 0);
      await call(page, 'StartSound', sound);
      await heard(page, 'the effect');
      await call(page, 'FreeSound', sound);
      await silent(page, 'the freed effect');
    },
  ],
  [
    "the core's stream and module are heard, and stop when it stops them",
    async ({ page }) => {
      for (const name of ['song.ogg', 'song.mod']) {
        const song = await call(page, 'LoadMusic', `/game/${name}`);
        assert.notEqual(song, 0, name);
        await call(page, 'PlayMusic', song);
        await heard(page, name);
        await call(page, 'StopMusic', song);
        await silent(page, name);
        await call(page, 'FreeMusic', song);
      }
    },
  ],
  [
    "a MIDI song's end reaches the core, which starts it again",
    async ({ page }) => {
      const song = await call(page, 'LoadMusic', '/game/song.mid');
      assert.notEqual(song, 0);
      await call(page, 'PlayMusic', song);
      await heard(page, 'the MIDI song');
      // The scale lasts some seconds: ended twice, it was started again once.
      await page.waitForFunction(() => window.probe.musicEnded >= 2, null, { timeout: 30000 });
      await heard(page, 'the MIDI song, started again');
      await call(page, 'FreeMusic', song);
      await silent(page, 'the freed MIDI song');
    },
  ],
  [
    'a save the core wrote is kept by the page, byte for byte, across a reload',
    async ({ page }) => {
      await call(page, 'MirrorSave', '/game/save', '/game/save/slots', '1.sav');
      await page.evaluate(() => window.probe.saved());
      await page.reload();
      await page.waitForFunction(() => window.ready);
      const saves = await page.evaluate(() => window.probe.load('core-to-page'));
      assert.deepEqual(saves, [{ path: 'slots/1.sav', bytes: [...Buffer.from('[party]\r\nlevel=9\n\0\xff', 'latin1')] }]);
    },
  ],
];

await runCases(cases, {
  async setup() {
    const outputs = buildWebOutputs('outputs.js');
    const served = await serveWebFolder([
      [outputs, 'outputs.js'],
      [path.join(testData, 'audio'), 'audio'],
    ]);
    const browser = await launchBrowser();
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
    await page.goto(`${served.url}core-to-page.html`);
    await page.waitForFunction(() => window.ready);
    await page.evaluate(() =>
      window.probe.put({
        '/game/hit.wav': 'audio/wav/sdlmixer-splash.wav',
        '/game/song.ogg': 'audio/ogg/splash-cc0-oggenc.ogg',
        '/game/song.mod': 'audio/mod/openmpt-test.mod',
        '/game/song.mid': 'audio/midi/test-c-major-scale.mid',
      }),
    );
    await page.evaluate(
      (bytes) => window.probe.put({ '/game/save/slots/1.sav': `data:application/octet-stream;base64,${bytes}` }),
      Buffer.from('[party]\r\nlevel=9\n\0\xff', 'latin1').toString('base64'),
    );
    return { served, browser, page };
  },
  async teardown({ served, browser }) {
    await browser.close();
    await served.close();
  },
});
