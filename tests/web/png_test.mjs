// The web player's PNG reader (the worker's decoder behind the core's
// checks) gives every pixel the native reader gives: a game loads each image
// of the PNG suite and draws them all, once over black and once over white,
// so that a difference of colour or of alpha shows; the web player's frames
// are the native runtime's, pixel for pixel. The suite's damaged files (x*)
// are left out: a game can't go on past one it fails to load.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { launchBrowser, runCases, testData } from './browser.mjs';
import { distDir, folder, framesDiffer, playPage, requirePlayer, runNative, servePlayer } from './player.mjs';

requirePlayer();

const suite = path.join(testData, 'pngsuite/full');
const images = readdirSync(suite).filter((file) => file.endsWith('.png') && !file.startsWith('x')).sort();
const kCell = 40; // the suite's largest image is 32 wide, its s* sizes go to 40
const kColumns = 16;

// A game of the suite's images in a grid, drawn twice, each time flipped once.
function writeGame(directory) {
  mkdirSync(path.join(directory, 'images'), { recursive: true });
  mkdirSync(path.join(directory, 'scripts'));
  for (const image of images) cpSync(path.join(suite, image), path.join(directory, 'images', image));
  writeFileSync(path.join(directory, 'game.inf'), 'name=pngs\nscript=main.js\nscreen_width=640\nscreen_height=480\n');
  writeFileSync(path.join(directory, 'scripts/main.js'), `var images = ${JSON.stringify(images)};
function game() {
  for (var pass = 0; pass < 2; ++pass) {
    Rectangle(0, 0, 640, 480, pass ? White : Black);
    for (var i = 0; i < images.length; ++i) {
      LoadImage(images[i]).blit((i % ${kColumns}) * ${kCell}, Math.floor(i / ${kColumns}) * ${kCell});
    }
    FlipScreen();
  }
}
`);
}

const cases = [
  [
    "the suite's images have the native reader's pixels",
    async ({ browser, game }) => {
      const shots = folder();
      const native = await runNative(game.directory,
        ['--screenshot-at', `1:${shots}/1.png`, '--screenshot-at', `2:${shots}/2.png`]);
      assert.equal(native.code, 0, native.output);
      const server = await servePlayer([[game.packed, 'games/pngs.talvon']]);
      const web = await playPage(browser, server.url, 'game=pngs&screenshot-at=1&screenshot-at=2&fast');
      await server.close();
      assert.equal(web.exit.code, 0, web.exit.message);
      for (const frame of [1, 2]) {
        const expected = readFileSync(`${shots}/${frame}.png`);
        assert.equal(framesDiffer(expected, web.pngs.get(frame), `pngs-${frame}`), null);
      }
    },
  ],
];

await runCases(cases, {
  setup: async () => {
    const directory = path.join(folder(), 'pngs');
    writeGame(directory);
    const packed = path.join(folder(), 'pngs.talvon');
    execFileSync(path.join(distDir, 'talvon-tool'), ['pack', directory, packed], { stdio: 'ignore' });
    return { browser: await launchBrowser(), game: { directory, packed } };
  },
  teardown: async ({ browser }) => browser.close(),
});
