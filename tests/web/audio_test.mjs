// web/page/audio.js in a real browser: each kind of sound and music the
// worker sends is heard on the host's output (an analyser there sees
// signal), stops when told, streams loop, and a MIDI song's end reaches
// onMusicEnded once, at its time, and never for a song already replaced.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { launchBrowser, runCases, scratchFolder, serveWebFolder, testData } from './browser.mjs';

// A peak above kHeard is signal; below kQuiet, silence (FluidSynth's reverb
// leaves a tail far below hearing once its voices are off).
const kHeard = 0.005;
const kQuiet = 0.0005;

// A 16-bit mono PCM WAV of a 440 Hz tone.
function toneWav(seconds, rate = 22050) {
  const count = Math.round(seconds * rate);
  const bytes = Buffer.alloc(44 + count * 2);
  bytes.write('RIFF', 0);
  bytes.writeUInt32LE(36 + count * 2, 4);
  bytes.write('WAVEfmt ', 8);
  bytes.writeUInt32LE(16, 16);
  bytes.writeUInt16LE(1, 20); // PCM
  bytes.writeUInt16LE(1, 22);
  bytes.writeUInt32LE(rate, 24);
  bytes.writeUInt32LE(rate * 2, 28);
  bytes.writeUInt16LE(2, 32);
  bytes.writeUInt16LE(16, 34);
  bytes.write('data', 36);
  bytes.writeUInt32LE(count * 2, 40);
  for (let i = 0; i < count; ++i) bytes.writeInt16LE(Math.round(12000 * Math.sin((2 * Math.PI * 440 * i) / rate)), 44 + i * 2);
  return bytes;
}

// 8-bit unsigned mono samples at 22050 Hz: a square wave.
function squareRaw(seconds) {
  return Buffer.from(Array.from({ length: Math.round(seconds * 22050) }, (_, i) => (i % 50 < 25 ? 40 : 216)));
}

function fixtures() {
  const dir = scratchFolder();
  writeFileSync(path.join(dir, 'tone.wav'), toneWav(0.8));
  writeFileSync(path.join(dir, 'short-tone.wav'), toneWav(0.2));
  writeFileSync(path.join(dir, 'square.raw'), squareRaw(0.8));
  return dir;
}

async function send(page, message, url) {
  await page.evaluate(([message, url]) => window.probe.send(message, url), [message, url]);
}

const peak = (page) => page.evaluate(() => window.probe.peak());

// Polls the output's peak until `test` holds; fails after `ms`.
async function until(page, what, test, ms = 5000) {
  const end = Date.now() + ms;
  for (;;) {
    const level = await peak(page);
    if (test(level)) return;
    if (Date.now() > end) assert.fail(`${what} (peak ${level.toFixed(4)} after ${ms} ms)`);
    await page.waitForTimeout(25);
  }
}

const heard = (page, what, ms) => until(page, `${what} is heard`, (level) => level > kHeard, ms);
const silent = (page, what, ms) => until(page, `${what} falls silent`, (level) => level < kQuiet, ms);
const ended = (page) => page.evaluate(() => window.probe.musicEnded);

let nextId = 1;

const effects = [
  ['wav', 'audio/wav/sdlmixer-splash.wav'],
  ['wav', 'audio/wav/libxmp-blip8.wav'],
  ['wav', 'fixtures/tone.wav'],
  ['raw', 'fixtures/square.raw'],
];

const songs = [
  ['stream', 'audio/ogg/splash-cc0-oggenc.ogg'],
  ['stream', 'audio/mp3/splash-cc0-lame.mp3'],
  ['stream', 'fixtures/tone.wav'],
  ['module', 'audio/mod/openmpt-test.mod'],
  ['module', 'audio/mod/openmpt-test.s3m'],
  ['module', 'audio/mod/libxmp-test.it'],
  ['midi', 'audio/midi/test-c-major-scale.mid'],
];

const cases = [
  [
    'the output is silent before anything plays',
    async ({ page }) => {
      await page.waitForTimeout(200);
      assert.equal(await peak(page), 0);
    },
  ],
  [
    'each effect is heard when started and stops when freed',
    async ({ page }) => {
      await send(page, { op: 'open', effectsVolume: 1 });
      for (const [kind, url] of effects) {
        const id = nextId++;
        await send(page, { op: 'load-sound', id, kind }, url);
        await send(page, { op: 'start-sound', id });
        await heard(page, url);
        await send(page, { op: 'free-sound', id });
        await silent(page, url, 1000);
      }
    },
  ],
  [
    'effects at volume 0 play unheard',
    async ({ page }) => {
      await send(page, { op: 'open', effectsVolume: 0 });
      const id = nextId++;
      await send(page, { op: 'load-sound', id, kind: 'raw' }, 'fixtures/square.raw');
      await send(page, { op: 'start-sound', id });
      await page.waitForTimeout(200);
      assert.equal(await peak(page), 0);
      // It was playing all along: turned up, it is heard.
      await send(page, { op: 'open', effectsVolume: 1 });
      await heard(page, 'the effect turned up', 500);
      await send(page, { op: 'free-sound', id });
    },
  ],
  [
    'an effect started while the page can play no sound is not heard later; a song is',
    async ({ page }) => {
      const sound = nextId++;
      const song = nextId++;
      await send(page, { op: 'load-sound', id: sound, kind: 'raw' }, 'fixtures/square.raw');
      await send(page, { op: 'load-music', id: song, kind: 'stream' }, 'fixtures/short-tone.wav');
      await page.evaluate(() => window.probe.suspend());
      await send(page, { op: 'start-sound', id: sound });
      await page.waitForTimeout(100);
      await page.evaluate(() => window.probe.resume());
      await page.waitForTimeout(300);
      assert.equal(await peak(page), 0);
      await page.evaluate(() => window.probe.suspend());
      await send(page, { op: 'play-music', id: song });
      await page.waitForTimeout(100);
      await page.evaluate(() => window.probe.resume());
      await heard(page, 'the song played while suspended');
      await send(page, { op: 'free-music', id: song });
      await send(page, { op: 'free-sound', id: sound });
      await silent(page, 'the song');
    },
  ],
  [
    'messages it cannot take are told, not thrown',
    async ({ page }) => {
      for (const message of [{ op: 'load-sound', id: nextId++, kind: 'wav' }, { op: 'teleport' }, null]) {
        await page.evaluate((message) => window.probe.send(message), message);
      }
      const id = nextId++;
      await send(page, { op: 'load-sound', id, kind: 'wav' }, 'fixtures/tone.wav');
      await send(page, { op: 'start-sound', id });
      await heard(page, 'an effect after them');
      await send(page, { op: 'free-sound', id });
      await silent(page, 'the effect');
    },
  ],
  [
    'each kind of music is heard when played and stops when stopped',
    async ({ page }) => {
      for (const [kind, url] of songs) {
        const id = nextId++;
        await send(page, { op: 'load-music', id, kind, endMs: 60000 }, url);
        await send(page, { op: 'play-music', id });
        await heard(page, url, 15000);
        await send(page, { op: 'stop-music', id });
        await silent(page, url, 2000);
        await send(page, { op: 'free-music', id });
      }
    },
  ],
  [
    'a stream loops: a 0.2 s song is still heard after a second',
    async ({ page }) => {
      const id = nextId++;
      await send(page, { op: 'load-music', id, kind: 'stream' }, 'fixtures/short-tone.wav');
      await send(page, { op: 'play-music', id });
      await heard(page, 'the short song');
      await page.waitForTimeout(1000);
      await heard(page, 'the short song, looped', 300);
      await send(page, { op: 'free-music', id });
      await silent(page, 'the freed song');
    },
  ],
  [
    'a new song replaces the one playing',
    async ({ page }) => {
      const first = nextId++;
      const second = nextId++;
      await send(page, { op: 'load-music', id: first, kind: 'stream' }, 'fixtures/tone.wav');
      await send(page, { op: 'load-music', id: second, kind: 'module' }, 'audio/mod/openmpt-test.mod');
      await send(page, { op: 'play-music', id: first });
      await send(page, { op: 'play-music', id: second });
      await heard(page, 'the second song', 5000);
      // Stopping the replaced song leaves the playing one alone.
      await send(page, { op: 'stop-music', id: first });
      await page.waitForTimeout(300);
      await heard(page, 'the second song, still', 300);
      await send(page, { op: 'stop-music', id: second });
      await silent(page, 'the second song');
    },
  ],
  [
    "a MIDI song's end calls onMusicEnded once, at its time",
    async ({ page }) => {
      const id = nextId++;
      const before = await ended(page);
      await send(page, { op: 'load-music', id, kind: 'midi', endMs: 700 }, 'audio/midi/test-c-major-scale.mid');
      const playedAt = await page.evaluate(() => window.probe.now());
      await send(page, { op: 'play-music', id });
      await heard(page, 'the MIDI song');
      await page.waitForFunction((count) => window.probe.musicEnded > count, before, { timeout: 5000 });
      // On the audio clock: not before its length, and not long after.
      const after = (await page.evaluate(() => window.probe.endedAt)) - playedAt;
      assert.ok(after >= 0.7 && after < 4, `ended ${after.toFixed(3)} s after it was played`);
      await page.waitForTimeout(700);
      assert.equal(await ended(page), before + 1);
      await send(page, { op: 'free-music', id });
      await silent(page, 'the freed MIDI song', 3000);
    },
  ],
  [
    'a MIDI song stopped or replaced before its end says nothing',
    async ({ page }) => {
      const id = nextId++;
      const before = await ended(page);
      await send(page, { op: 'load-music', id, kind: 'midi', endMs: 300 }, 'audio/midi/test-c-major-scale.mid');
      await send(page, { op: 'play-music', id });
      await send(page, { op: 'stop-music', id });
      await send(page, { op: 'play-music', id });
      await send(page, { op: 'load-music', id: id + 1, kind: 'midi', endMs: 5000 }, 'audio/midi/test-c-major-scale.mid');
      await send(page, { op: 'play-music', id: id + 1 });
      nextId += 2;
      await heard(page, 'the second MIDI song');
      await page.waitForTimeout(1000);
      assert.equal(await ended(page), before);
      await send(page, { op: 'close' });
      await silent(page, 'everything, closed', 3000);
    },
  ],
];

await runCases(cases, {
  async setup() {
    const served = await serveWebFolder([
      [path.join(testData, 'audio'), 'audio'],
      [fixtures(), 'fixtures'],
    ]);
    const browser = await launchBrowser();
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
    await page.goto(`${served.url}audio.html`);
    await page.waitForFunction(() => window.ready);
    return { served, browser, page };
  },
  async teardown({ served, browser }) {
    await browser.close();
    await served.close();
  },
});
