// The README's picture of the demo in a browser: the web player (build/web,
// `make web`) in headless Chromium replays the demo's recorded walk, as a
// player would see it, and the page is photographed when it reaches the
// village with the party of three (about the frame of demo-village.png).
//   node scripts/web-picture.mjs [BUILD_DIR]   (scripts/pictures.sh runs it)
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBrowser } from '../tests/web/browser.mjs';
import { startServer } from '../web/serve.mjs';

const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = path.resolve(process.argv[2] ?? path.join(sourceDir, 'build'));
const kFrame = 340;

const root = mkdtempSync(path.join(os.tmpdir(), 'talvon-picture-'));
cpSync(path.join(buildDir, 'web'), root, { recursive: true });
cpSync(path.join(sourceDir, 'docs/recordings/demo-walk.txt'), path.join(root, 'demo-walk.txt'));
const server = await startServer({ root });
const browser = await launchBrowser();
const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
await page.goto(`${server.url}index.html?game=demo&replay=demo-walk.txt&screenshot-at=${kFrame}`);
await page.waitForFunction((frame) => window.talvon?.screenshots.has(frame), kFrame, { timeout: 60000 });
const out = path.join(sourceDir, 'docs/pictures/web-demo.png');
await page.screenshot({ path: out });
await browser.close();
await server.close();
rmSync(root, { recursive: true, force: true });
console.log(`the web picture in ${out}`);
