// The whole web player through a player's session: the demo's title music
// is heard on the page's audio output, and a save the game writes is what
// the game reads when it runs again after the page reloads.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { launchBrowser, runCases } from './browser.mjs';
import { folder, packWithTool, requirePlayer, runNative, servePlayer } from './player.mjs';

requirePlayer();

// A peak above this on the output is signal (as in audio_test.mjs).
const kHeard = 0.005;

// Counts its runs in a save file and says what the last run left there.
const kKeeper = `function game() {
  var file = OpenFile("progress.sav");
  var runs = file.read("runs", 0);
  console.log("runs before: " + runs + ", last said: " + file.read("said", "nothing"));
  file.write("runs", runs + 1);
  file.write("said", "caf\\u00e9 " + (runs + 1));
}
`;

function writeKeeper() {
  const directory = path.join(folder(), 'keeper');
  mkdirSync(path.join(directory, 'scripts'), { recursive: true });
  writeFileSync(path.join(directory, 'game.inf'), 'name=Keeper\nscript=main.js\n');
  writeFileSync(path.join(directory, 'scripts/main.js'), kKeeper);
  return directory;
}

// The page's run once it ends: what the game wrote to its console.
async function ran(page) {
  const exit = await page.evaluate(() => Promise.race([window.talvon.exited,
    new Promise((resolve) => setTimeout(() => resolve({ code: 'timed out', message: '' }), 60000))]));
  assert.equal(exit.code, 0, exit.message);
  return exit.message.trim();
}

// The save file's bytes once the page's store holds them with the text.
async function storedSave(page, game, file, text) {
  for (const deadline = Date.now() + 5000; Date.now() < deadline; await page.waitForTimeout(100)) {
    const bytes = await page.evaluate(async ([key, name]) => {
      const { loadSaves } = await import('./saves.js');
      const save = (await loadSaves(key)).find((entry) => entry.path === name);
      return save ? [...save.bytes] : null;
    }, [game, file]);
    if (bytes && Buffer.from(bytes).includes(text)) return Buffer.from(bytes);
  }
  assert.fail(`the page's store never held ${file} with ${text}`);
}

const cases = [
  [
    "the demo's title music is heard on the page's output",
    async ({ browser, server }) => {
      const page = await browser.newPage();
      await page.goto(`${server.url}index.html?game=demo`);
      await page.waitForFunction(() => window.talvon?.audio);
      await page.evaluate(() => {
        const { context, output } = window.talvon.audio;
        const analyser = context.createAnalyser();
        analyser.fftSize = 2048;
        output.connect(analyser);
        const samples = new Float32Array(analyser.fftSize);
        window.peak = () => {
          analyser.getFloatTimeDomainData(samples);
          return samples.reduce((top, sample) => Math.max(top, Math.abs(sample)), 0);
        };
      });
      // The first MIDI song waits for the soundfont and FluidSynth to load.
      let peak = 0;
      for (const deadline = Date.now() + 60000; peak <= kHeard && Date.now() < deadline; await page.waitForTimeout(50)) {
        peak = await page.evaluate(() => window.peak());
      }
      assert.ok(peak > kHeard, `the output stayed silent (peak ${peak})`);
      assert.equal(await page.evaluate(() => window.talvon.audio.playing !== null), true, 'no song is playing');
      await page.close();
    },
  ],
  [
    'a save the game writes is what it reads after the page reloads, in the native format',
    async ({ browser, server, keeper }) => {
      const page = await browser.newPage();
      await page.goto(`${server.url}index.html?game=keeper&fast`);
      assert.equal(await ran(page), 'runs before: 0, last said: nothing');
      const saved = await storedSave(page, 'keeper', 'progress.sav', 'runs=1');
      const native = await runNative(keeper, ['--fast']);
      assert.equal(native.code, 0, native.output);
      assert.deepEqual(saved, readFileSync(path.join(native.directory, 'save/progress.sav')));
      await page.reload();
      assert.equal(await ran(page), 'runs before: 1, last said: caf\u00e9 1');
      await storedSave(page, 'keeper', 'progress.sav', 'runs=2');
      await page.reload();
      assert.equal(await ran(page), 'runs before: 2, last said: caf\u00e9 2');
      await page.close();
    },
  ],
];

await runCases(cases, {
  setup: async () => {
    const keeper = writeKeeper();
    const packed = path.join(folder(), 'keeper.talvon');
    await packWithTool(keeper, packed);
    return { browser: await launchBrowser(), server: await servePlayer([[packed, 'games/keeper.talvon']]), keeper };
  },
  teardown: async ({ browser, server }) => {
    await browser.close();
    await server.close();
  },
});
