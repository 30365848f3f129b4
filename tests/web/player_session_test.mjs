// The whole web player through a player's session: the demo's title music
// is heard on the page's audio output.
import assert from 'node:assert/strict';

import { launchBrowser, runCases } from './browser.mjs';
import { requirePlayer, servePlayer } from './player.mjs';

requirePlayer();

// A peak above this on the output is signal (as in audio_test.mjs).
const kHeard = 0.005;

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
];

await runCases(cases, {
  setup: async () => ({ browser: await launchBrowser(), server: await servePlayer() }),
  teardown: async ({ browser, server }) => {
    await browser.close();
    await server.close();
  },
});
