// The web player against the native runtime of the same build: the time a
// frame of the demo's recorded walk takes in the game's worker in headless
// Chromium beside the native runtime's, unpaced (--fast), each the time
// between two screenshots of the walk divided by the frames between them,
// so that neither start-up counts; the same of a busy scene, 640 x 480,
// whose script draws three layers of 16 x 16 tiles and 100 soft-edged 32 x
// 32 sprites a frame with 3,700 calls of image.blit (what the interpreter
// and the calls into the core cost); the same walk paced as a player sees it
// (the game's clock held to real time, at most 60 frames a second) in the
// page and in a native window, on $DISPLAY or an Xvfb of its own, where the
// page keeping the native pace is the demo holding its frame rate; and the
// web folder's download (build/web, each file gzipped) without the
// soundfont, against 5 MB.
//
//   node bench/web_player.mjs [BUILD_DIR] [RUNS]
import { spawn } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, watch, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchBrowser } from '../tests/web/browser.mjs';
import { startServer } from '../web/serve.mjs';

const { encode } = await import('../web/node_modules/fast-png/lib/index.js');
const { zipSync } = await import('../web/node_modules/fflate/esm/index.mjs');

const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = path.resolve(process.argv[2] ?? path.join(sourceDir, 'build'));
const runs = Number(process.argv[3] ?? 3);
const webDir = path.join(buildDir, 'web');
const walk = path.join(sourceDir, 'docs/recordings/demo-walk.txt');
// From the intro's end to the last frames of the walk.
const kFirst = 60;
const kLast = 650;
const kDownloadLimit = 5 * 1000 * 1000;
const kXvfbDisplay = ':95';
const kLeftOut = new Set(['soundfont.sf2', 'soundfont-copyright.txt']);

function row(what, figure, against, ratio) {
  console.log(`| ${what} | ${figure} | ${against} | ${ratio.toFixed(2)} |`);
}

const ms = (value) => `${value.toPrecision(3)} ms`;

// Milliseconds a frame between the two screenshots of a native replay,
// timed by when each file appears: headless and --fast, or paced in a
// window on `display`.
async function nativeFrame(display = null, game = path.join(buildDir, 'dist/games/demo'), replay = walk) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'talvon-bench-'));
  try {
    cpSync(game, path.join(dir, 'demo'), { recursive: true });
    rmSync(path.join(dir, 'demo/save'), { recursive: true, force: true });
    const seen = new Map();
    const watcher = watch(dir, (_, name) => {
      if (name && /^\d+\.png$/.test(name) && !seen.has(name)) seen.set(name, performance.now());
    });
    const args = [...(display ? ['--no-sound'] : ['--headless', '--fast']), '-game', path.join(dir, 'demo'),
      ...(replay ? ['--replay', replay] : []), '--screenshot-at', `${kFirst}:${dir}/${kFirst}.png`,
      '--screenshot-at', `${kLast}:${dir}/${kLast}.png`];
    const env = { ...process.env, SDL_AUDIODRIVER: 'dummy', XDG_DATA_HOME: path.join(dir, '.data'),
      XDG_CONFIG_HOME: path.join(dir, '.config'), ...(display ? { DISPLAY: display } : { SDL_VIDEODRIVER: 'dummy' }) };
    const code = await new Promise((resolve) => spawn(path.join(buildDir, 'dist/talvon'), args, { env, stdio: 'ignore' })
      .on('exit', resolve));
    watcher.close();
    if (code !== 0 || seen.size !== 2) throw new Error(`the native replay failed (exit code ${code})`);
    return (seen.get(`${kLast}.png`) - seen.get(`${kFirst}.png`)) / (kLast - kFirst);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// $DISPLAY, else an Xvfb started for the run (stopped by the returned function); null without either.
async function display() {
  if (process.env.DISPLAY) return { name: process.env.DISPLAY, stop: () => {} };
  const xvfb = spawn('Xvfb', [kXvfbDisplay, '-screen', '0', '1024x768x24'], { stdio: 'ignore' });
  const started = await new Promise((resolve) => {
    xvfb.on('error', () => resolve(false));
    setTimeout(() => resolve(xvfb.exitCode === null), 1000);
  });
  return started ? { name: kXvfbDisplay, stop: () => xvfb.kill() } : null;
}

// The same in the page, timed by when each screenshot reaches it; paced
// (not --fast) as a player sees it.
async function webFrame(browser, url, fast = true, query = 'game=demo&replay=demo-walk.txt') {
  const page = await browser.newPage();
  await page.goto(`${url}index.html?${query}&screenshot-at=${kFirst}&screenshot-at=${kLast}` + (fast ? '&fast' : ''));
  const times = await page.evaluate(async ([first, last]) => {
    const seen = {};
    for (;;) {
      for (const frame of [first, last]) if (!seen[frame] && window.talvon?.screenshots.has(frame)) seen[frame] = performance.now();
      if (seen[last]) return seen;
      await new Promise((resolve) => setTimeout(resolve, 1));
    }
  }, [kFirst, kLast]);
  await page.close();
  return (times[kLast] - times[kFirst]) / (kLast - kFirst);
}

function downloadBytes() {
  let total = 0;
  const walkFolder = (dir) => {
    for (const name of readdirSync(dir)) {
      const file = path.join(dir, name);
      if (statSync(file).isDirectory()) walkFolder(file);
      else if (!kLeftOut.has(name)) total += gzipSync(readFileSync(file), { level: 9 }).length;
    }
  };
  walkFolder(webDir);
  return total;
}

// The busy scene as a game, in dir/busy, and packed as root/games/busy.talvon.
function writeBusyGame(dir, root) {
  const pixels = (size, colour) => {
    const data = new Uint8Array(size * size * 4);
    for (let y = 0; y < size; ++y) {
      for (let x = 0; x < size; ++x) {
        const edge = Math.min(x, y, size - 1 - x, size - 1 - y);
        const [r, g, b, a] = colour(x, y);
        data.set([r, g, b, a ?? Math.min(255, 40 * edge)], 4 * (y * size + x));
      }
    }
    return encode({ width: size, height: size, data, depth: 8, channels: 4 });
  };
  const files = {
    'game.inf': 'name=busy\nscript=main.js\nscreen_width=640\nscreen_height=480\n',
    'images/ground.png': pixels(16, (x, y) => [60 + 4 * x, 120, 40 + 4 * y, 255]),
    'images/grass.png': pixels(16, (x, y) => [40, 160, 40, (x + y) % 5 ? 0 : 200]),
    'images/roof.png': pixels(16, (x) => [170, 60, 50, x < 4 ? 255 : 0]),
    'images/sprite.png': pixels(32, (x, y) => [200, 120 + 3 * y, 60 + 3 * x]),
    'scripts/main.js': `function game() {
  var layers = [LoadImage("ground.png"), LoadImage("grass.png"), LoadImage("roof.png")];
  var sprite = LoadImage("sprite.png");
  for (var frame = 0; frame <= ${kLast}; ++frame) {
    for (var layer = 0; layer < 3; ++layer) {
      for (var y = 0; y < 30; ++y) for (var x = 0; x < 40; ++x) layers[layer].blit(x * 16, y * 16);
    }
    for (var i = 0; i < 100; ++i) {
      sprite.blit(Math.floor(304 + 280 * Math.sin(frame * 0.05 + i)), Math.floor(224 + 200 * Math.cos(frame * 0.03 + i)));
    }
    FlipScreen();
  }
}
`,
  };
  for (const [name, bytes] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(dir, 'busy', name)), { recursive: true });
    writeFileSync(path.join(dir, 'busy', name), bytes);
  }
  writeFileSync(path.join(root, 'games/busy.talvon'), zipSync(Object.fromEntries(
    Object.entries(files).map(([name, bytes]) => [name, typeof bytes === 'string' ? new TextEncoder().encode(bytes) : bytes]))));
  return path.join(dir, 'busy');
}

async function main() {
  const root = mkdtempSync(path.join(os.tmpdir(), 'talvon-bench-web-'));
  cpSync(webDir, root, { recursive: true });
  cpSync(walk, path.join(root, 'demo-walk.txt'));
  const busyGame = writeBusyGame(root, root);
  const server = await startServer({ root });
  const browser = await launchBrowser();
  let native = Infinity, web = Infinity, nativeBusy = Infinity, webBusy = Infinity;
  for (let i = 0; i < runs; ++i) {
    native = Math.min(native, await nativeFrame());
    web = Math.min(web, await webFrame(browser, server.url));
    nativeBusy = Math.min(nativeBusy, await nativeFrame(null, busyGame, null));
    webBusy = Math.min(webBusy, await webFrame(browser, server.url, true, 'game=busy'));
  }
  const paced = await webFrame(browser, server.url, false);
  await browser.close();
  await server.close();
  const window = await display();
  const nativePaced = window ? await nativeFrame(window.name) : null;
  window?.stop();
  rmSync(root, { recursive: true, force: true });
  console.log(`web_player: the demo's walk, frames ${kFirst} to ${kLast}, best of ${runs}: ${ms(web)} a frame in the ` +
    `worker, ${ms(native)} natively`);
  row("web player: the demo's walk, worker time a frame (--fast)", ms(web), `native ${ms(native)}`, web / native);
  row('web player: the busy scene, 3,700 blits a frame from its script (--fast)', ms(webBusy),
    `native ${ms(nativeBusy)}`, webBusy / nativeBusy);
  if (nativePaced) {
    row("web player: the demo's walk paced as a player sees it, time a frame", ms(paced),
      `native window ${ms(nativePaced)}`, paced / nativePaced);
  } else {
    console.log(`web_player: the walk paced takes ${ms(paced)} a frame; no display to time the native window on`);
  }
  const bytes = downloadBytes();
  row('web player: download of build/web, gzipped, without the soundfont', `${(bytes / 1e6).toFixed(2)} MB`,
    'limit 5 MB', bytes / kDownloadLimit);
}

await main();
