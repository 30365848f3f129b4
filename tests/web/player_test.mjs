// The whole web player in a real browser against the native runtime of the
// same build: recorded sessions of the demo and the reference game replay in
// the page to the native runtime's frames, pixel for pixel, and to its save
// files; and keys typed into the page move the demo's party.
//
// recordings/reference-tour.txt visits every screen of the reference game.
// It was recorded by the native runtime (--record) with the recording
// driver pressing the keys of the e2e test Game.TheShippedReferenceRunsEveryScreen.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

import { launchBrowser, runCases, sourceDir } from './browser.mjs';
import { builtGame, framesDiffer, keyFrames, nativeFrames, playPage, requirePlayer, servePlayer } from './player.mjs';

requirePlayer();

const demoWalk = path.join(sourceDir, 'docs/recordings/demo-walk.txt');
const referenceTour = path.join(sourceDir, 'tests/web/recordings/reference-tour.txt');

// Frames a replay takes in the page, each compared with the native runtime's.
async function replayMatches(browser, server, game, replay, frames) {
  const native = await nativeFrames(builtGame(game), replay, frames);
  assert.equal(native.code, 0, native.output);
  const query = [`game=${game}`, `replay=${path.basename(replay)}`, ...frames.map((f) => `screenshot-at=${f}`), 'fast'];
  const web = await playPage(browser, server.url, query.join('&'));
  assert.deepEqual(web.errors, []);
  assert.equal(web.exit.code, 0, web.exit.message);
  assert.deepEqual([...web.pngs.keys()].sort((a, b) => a - b), frames);
  const differing = frames.map((frame) => framesDiffer(native.pngs.get(frame), web.pngs.get(frame), `${game}-${frame}`));
  assert.deepEqual(differing.filter(Boolean), []);
  return { native, web };
}

// The page's saves of the game, by path, once its store has written them all.
async function savedInPage(page, game, expected) {
  const read = () => page.evaluate(async (key) => {
    const { loadSaves } = await import('./saves.js');
    return (await loadSaves(key)).map(({ path: file, bytes }) => [file, new TextDecoder('latin1').decode(bytes)]);
  }, game);
  for (const deadline = Date.now() + 2000; Date.now() < deadline; await new Promise((r) => setTimeout(r, 100))) {
    const saves = Object.fromEntries(await read());
    if (JSON.stringify(saves) === JSON.stringify(expected)) return saves;
  }
  return Object.fromEntries(await read());
}

function savedNatively(directory) {
  const saves = path.join(directory, 'save');
  return Object.fromEntries(readdirSync(saves).sort().map((file) => [file, readFileSync(path.join(saves, file), 'latin1')]));
}

const cases = [
  [
    "the demo's recorded walk shows the native runtime's frames and writes its saves",
    async ({ browser, server }) => {
      const frames = [...Array(32).keys()].map((i) => 1 + 20 * i).concat([172, 340, 627]).sort((a, b) => a - b);
      const { native, web } = await replayMatches(browser, server, 'demo', demoWalk, frames);
      const expected = savedNatively(native.directory);
      assert.ok(Object.keys(expected).length > 0, 'the native walk saved nothing');
      assert.deepEqual(await savedInPage(web.page, 'demo', expected), expected);
    },
  ],
  [
    "every screen of the reference game is the native runtime's",
    async ({ browser, server }) => {
      await replayMatches(browser, server, 'reference', referenceTour, keyFrames(referenceTour));
    },
  ],
  [
    "keys typed into the page walk the demo's party to the cave",
    async ({ browser, server }) => {
      const page = await browser.newPage();
      await page.goto(`${server.url}index.html?game=demo`);
      await page.waitForFunction(() => window.talvon);
      // Past the intro, then north up the path, which leads into the cave:
      // its map script writes where the party is into world.dat.
      await page.waitForTimeout(1500);
      await page.keyboard.press('Space');
      await page.waitForTimeout(500);
      await page.keyboard.down('ArrowUp');
      let world = '';
      for (const deadline = Date.now() + 60000; !/map=cave\.rmp/.test(world) && Date.now() < deadline; ) {
        world = (await savedInPage(page, 'demo', null))['world.dat'] ?? '';
      }
      await page.keyboard.up('ArrowUp');
      assert.match(world, /map=cave\.rmp/);
      assert.match(world, /cave_seen=1/);
    },
  ],
];

await runCases(cases, {
  setup: async () => ({
    browser: await launchBrowser(),
    server: await servePlayer([[demoWalk, 'demo-walk.txt'], [referenceTour, 'reference-tour.txt']]),
  }),
  teardown: async ({ browser, server }) => {
    await browser.close();
    await server.close();
  },
});
