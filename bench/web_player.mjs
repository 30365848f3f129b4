// The web player against the native runtime of the same build: the time a
// frame of the demo's recorded walk takes in the game's worker in headless
// Chromium beside the native runtime's, unpaced (--fast), each the time
// between two screenshots of the walk divided by the frames between them,
// so that neither start-up counts; the same walk paced as a player sees it
// (the game's clock held to real time, at most 60 frames a second) in the
// page and in a native window, on $DISPLAY or an Xvfb of its own, where the
// page keeping the native pace is the demo holding its frame rate; and the
// web folder's download (build/web, each file gzipped) without the
// soundfont, against 5 MB.
//
//   node bench/web_player.mjs [BUILD_DIR] [RUNS]
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, watch } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchBrowser } from '../tests/web/browser.mjs';
import { startServer } from '../web/serve.mjs';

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
async function nativeFrame(display = null) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'talvon-bench-'));
  try {
    cpSync(path.join(buildDir, 'dist/games/demo'), path.join(dir, 'demo'), { recursive: true });
    rmSync(path.join(dir, 'demo/save'), { recursive: true, force: true });
    const seen = new Map();
    const watcher = watch(dir, (_, name) => {
      if (name && /^\d+\.png$/.test(name) && !seen.has(name)) seen.set(name, performance.now());
    });
    const args = [...(display ? ['--no-sound'] : ['--headless', '--fast']), '-game', path.join(dir, 'demo'),
      '--replay', walk, '--screenshot-at', `${kFirst}:${dir}/${kFirst}.png`, '--screenshot-at', `${kLast}:${dir}/${kLast}.png`];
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
async function webFrame(browser, url, fast = true) {
  const page = await browser.newPage();
  await page.goto(`${url}index.html?game=demo&replay=demo-walk.txt&screenshot-at=${kFirst}&screenshot-at=${kLast}` +
    (fast ? '&fast' : ''));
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

async function main() {
  const root = mkdtempSync(path.join(os.tmpdir(), 'talvon-bench-web-'));
  cpSync(webDir, root, { recursive: true });
  cpSync(walk, path.join(root, 'demo-walk.txt'));
  const server = await startServer({ root });
  const browser = await launchBrowser();
  let native = Infinity, web = Infinity;
  for (let i = 0; i < runs; ++i) {
    native = Math.min(native, await nativeFrame());
    web = Math.min(web, await webFrame(browser, server.url));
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
