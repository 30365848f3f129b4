// What the browser tests share: the headless Chromium they drive through
// playwright-core, a folder served by web/serve.mjs, the web player's files
// laid out in it, and a small runner that prints each case.
//
// The browser is $TALVON_CHROMIUM, else the first chromium on PATH. When
// none starts, a test skips: it exits with kSkipCode, which CTest reads as a
// skip (SKIP_RETURN_CODE), after saying why.
import { accessSync, constants, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { copyMediaFiles } from '../../web/media-files.mjs';
import { startServer } from '../../web/serve.mjs';

export const kSkipCode = 77;
export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const testData = path.join(sourceDir, 'tests/data');

export function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(kSkipCode);
}

function findChromium() {
  if (process.env.TALVON_CHROMIUM) return process.env.TALVON_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir || '.', name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  return null;
}

function loadPlaywright() {
  try {
    return createRequire(path.join(sourceDir, 'web/package.json'))('playwright-core');
  } catch {
    return null;
  }
}

// Chromium's own calls home are refused on a closed network, many at a time.
const kQuietFlags = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
  '--autoplay-policy=no-user-gesture-required',
];

// Resolves with a playwright Browser, or skips the test when none starts.
export async function launchBrowser() {
  const playwright = loadPlaywright();
  if (!playwright) skip('playwright-core is not installed in web/node_modules (scripts/setup.sh)');
  const executablePath = findChromium();
  if (!executablePath) skip('no chromium on PATH (set TALVON_CHROMIUM to a Chromium to use)');
  try {
    // Chromium's sandbox can't start as root; everyone else keeps it.
    return await playwright.chromium.launch({
      executablePath,
      headless: true,
      chromiumSandbox: process.getuid?.() !== 0,
      args: kQuietFlags,
      timeout: 60000,
    });
  } catch (error) {
    skip(`${executablePath} did not start: ${error.message.split('\n')[0]}`);
  }
}

// A scratch folder removed when the process ends.
export function scratchFolder() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'talvon-web-test-'));
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// A folder with the web player's sound and saves, the test pages of
// tests/web/pages and the given extra files ([from, name in the folder]),
// served until the process ends.
export async function serveWebFolder(extraFiles = [], options = {}) {
  const root = scratchFolder();
  copyMediaFiles(root);
  cpSync(path.join(sourceDir, 'tests/web/pages'), root, { recursive: true });
  for (const [from, to] of extraFiles) cpSync(from, path.join(root, to), { recursive: true });
  const served = await startServer({ root, ...options });
  return { root, ...served };
}

// Runs the cases in order, each a name and an async function; prints one line
// each and a closing count, and exits 1 when any failed.
export async function runCases(cases, { setup = async () => ({}), teardown = async () => {} } = {}) {
  const context = await setup();
  let failed = 0;
  for (const [name, body] of cases) {
    try {
      await body(context);
      console.log(`ok - ${name}`);
    } catch (error) {
      ++failed;
      console.log(`not ok - ${name}\n${error.stack ?? error}`);
    }
  }
  await teardown(context);
  console.log(`${cases.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
