// Lays out the web folder (make web: build/web): the page and the worker
// with the npm modules they import (npm-modules.mjs), the sound and saves
// (media-files.mjs), the core as emscripten built it (talvon.js,
// talvon.wasm, talvon.data with the runtime's system files) and the games'
// list, games/index.json, of the packed games already in games/.
//
//   node web/assemble.mjs OUTDIR CORE_DIR
import { copyFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { copyMediaFiles } from './media-files.mjs';
import { copyModules } from './npm-modules.mjs';

const webDir = path.dirname(fileURLToPath(import.meta.url));

// The own modules and where they go: the page's at the folder's top.
const kOwnModules = [
  ['page/page.js', 'page.js'],
  ['page/event-ring.js', 'event-ring.js'],
  ['worker/worker.js', 'worker/worker.js'],
];
const kCoreFiles = ['talvon.js', 'talvon.wasm', 'talvon.data'];

export function assembleWebFolder(outDir, coreDir) {
  copyFileSync(path.join(webDir, 'page/index.html'), path.join(outDir, 'index.html'));
  copyModules(outDir, kOwnModules.map(([from, to]) => [path.join(webDir, from), to]));
  copyMediaFiles(outDir);
  for (const file of kCoreFiles) copyFileSync(path.join(coreDir, file), path.join(outDir, file));
  const games = readdirSync(path.join(outDir, 'games'))
    .filter((file) => file.endsWith('.talvon'))
    .map((file) => file.slice(0, -'.talvon'.length))
    .sort();
  writeFileSync(path.join(outDir, 'games/index.json'), `${JSON.stringify(games)}\n`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 4) {
    console.error('Usage: node web/assemble.mjs OUTDIR CORE_DIR');
    process.exit(2);
  }
  try {
    assembleWebFolder(path.resolve(process.argv[2]), path.resolve(process.argv[3]));
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
