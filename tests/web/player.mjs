// What the tests of the whole web player share: the folder `make web` built
// (build/web, found from $TALVON_BUILD_DIR, which CTest sets), served with
// extra files; the native runtime of the same build run on a copy of a game;
// the player's page opened on a query; and PNG frames compared pixel for
// pixel.
import { execFile } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';

import { startServer } from '../../web/serve.mjs';
import { scratchFolder, skip, sourceDir } from './browser.mjs';

export const buildDir = path.resolve(process.env.TALVON_BUILD_DIR ?? path.join(sourceDir, 'build'));
export const webDir = path.join(buildDir, 'web');
export const distDir = path.join(buildDir, 'dist');

const { decode } = await import(path.join(sourceDir, 'web/node_modules/fast-png/lib/index.js')).catch(() => ({}));

// A new folder inside the test's one scratch folder, which goes when it ends.
let scratch = null;
export function folder() {
  scratch ??= scratchFolder();
  return mkdtempSync(path.join(scratch, 'part-'));
}

// Skips the test where the web player or the native runtime is not built.
export function requirePlayer() {
  if (!existsSync(path.join(webDir, 'talvon.wasm'))) skip(`no web player in ${webDir} (make web builds it)`);
  if (!existsSync(path.join(distDir, 'talvon'))) skip(`no native runtime in ${distDir} (make build builds it)`);
  if (!decode) skip('web/node_modules is not installed (scripts/setup.sh)');
}

// A copy of the web folder, with the extra files ([from, name in the folder]), served.
export async function servePlayer(extraFiles = []) {
  const root = folder();
  cpSync(webDir, root, { recursive: true });
  for (const [from, to] of extraFiles) cpSync(from, path.join(root, to));
  return { root, ...(await startServer({ root })) };
}

// A game the native build made.
export const builtGame = (name) => path.join(distDir, 'games', name);

// The native runtime, headless, on a copy of the game's directory without
// its saves: its exit code, its output and the copy's directory.
export async function runNative(source, args) {
  const games = folder();
  const directory = path.join(games, path.basename(source));
  cpSync(source, directory, { recursive: true });
  rmSync(path.join(directory, 'save'), { recursive: true, force: true });
  const env = { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', XDG_DATA_HOME: path.join(games, '.data'),
    XDG_CONFIG_HOME: path.join(games, '.config') };
  try {
    const { stdout, stderr } = await promisify(execFile)(path.join(distDir, 'talvon'),
      ['--headless', '-game', directory, ...args], { env, timeout: 120000 });
    return { code: 0, output: stdout + stderr, directory };
  } catch (error) {
    return { code: error.code, output: `${error.stdout}${error.stderr}`, directory };
  }
}

// The frames the native runtime shows at `frames` of the replay, as PNG
// files' bytes by frame.
export async function nativeFrames(source, replay, frames) {
  const shots = folder();
  const args = ['--fast', '--replay', replay];
  for (const frame of frames) args.push('--screenshot-at', `${frame}:${path.join(shots, `${frame}.png`)}`);
  const run = await runNative(source, args);
  const pngs = new Map(frames.map((frame) => [frame, readFileSync(path.join(shots, `${frame}.png`))]));
  return { ...run, pngs };
}

// The page on the query: the run's {code, message} once it ends, and its
// screenshots by frame.
export async function playPage(browser, url, query, { timeout = 120000 } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${url}index.html?${query}`);
  const exit = await page.evaluate((ms) => Promise.race([window.talvon.exited,
    new Promise((resolve) => setTimeout(() => resolve({ code: 'timed out' }), ms))]), timeout);
  const shots = await page.evaluate(() => [...window.talvon.screenshots].map(([frame, png]) => [frame, [...png]]));
  return { page, exit, errors, pngs: new Map(shots.map(([frame, png]) => [frame, Buffer.from(png)])) };
}

// The game's directory packed at `file` by talvon-tool pack, which checks
// it first; a game it refuses fails the test with check's findings.
export async function packWithTool(directory, file) {
  try {
    await promisify(execFile)(path.join(distDir, 'talvon-tool'), ['pack', directory, file]);
  } catch (error) {
    throw new Error(`talvon-tool pack refused ${directory}:\n${error.stdout}${error.stderr}`);
  }
}

// The RGBA pixels of a PNG.
function pixels(png) {
  const image = decode(png);
  if (image.depth !== 8 || image.channels !== 4) throw new Error('a frame is not 8-bit RGBA');
  return image;
}

// Null when the two PNGs have the same size and pixels; else what differs,
// both written to the build's web-test-frames/ for a look.
export function framesDiffer(expected, actual, name) {
  const a = pixels(expected), b = pixels(actual);
  let message = null;
  if (a.width !== b.width || a.height !== b.height) {
    message = `${name}: ${b.width}x${b.height}, the native frame is ${a.width}x${a.height}`;
  } else {
    let count = 0, first = -1;
    for (let i = 0; i < a.data.length; i += 4) {
      if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2] ||
          a.data[i + 3] !== b.data[i + 3]) {
        if (first < 0) first = i / 4;
        ++count;
      }
    }
    if (count) message = `${name}: ${count} pixels differ, the first at (${first % a.width}, ${Math.floor(first / a.width)})`;
  }
  if (message) {
    const dir = path.join(buildDir, 'web-test-frames');
    mkdirSync(dir, { recursive: true });
    writeFileSync(path.join(dir, `${name}-native.png`), expected);
    writeFileSync(path.join(dir, `${name}-web.png`), actual);
    message += ` (both in ${dir})`;
  }
  return message;
}

// The frames at which the replay presses a key: the screens a player saw.
export function keyFrames(replay) {
  return readFileSync(replay, 'utf8').split('\n').map((line) => line.split(' '))
    .filter((words) => words[2] === 'key-down').map((words) => Number(words[0]))
    .filter((frame, i, all) => frame > 0 && all.indexOf(frame) === i);
}
