// The game's worker: it starts QuickJS-ng and the core (talvon.js and
// talvon.wasm, whose system files come preloaded under /talvon), unpacks the
// game into the in-memory file system, and runs the core's main() as the
// command line the page's query stands for. main() blocks, as the native
// runtime does: its waits sleep in Atomics.wait on the page's event ring,
// and what the page must have (frames, screenshots, sound, saves,
// messages, the end of the run) is posted to it as it happens.
import variant from '@jitl/quickjs-ng-wasmfile-release-sync';
import { newQuickJSWASMModuleFromVariant } from 'quickjs-emscripten-core';

import { EventRing } from '../page/event-ring.js';
import { unpackGame } from './game-files.js';
import { png } from './png.js';
import { Screen } from './screen.js';
import { ScriptAdapter } from './script-adapter.js';

const kRuntime = '/talvon';
const kGames = `${kRuntime}/games`;
const kScreenshots = `${kRuntime}/screenshots`;
const kReplay = `${kRuntime}/replay.txt`;

onmessage = ({ data }) => {
  if (data.start) {
    run(data.start).catch((error) => postMessage({ exit: { code: 1, message: String(error?.stack ?? error) } }));
  }
};

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

// The folder's files, by their path in it.
const folder = new URL('../', import.meta.url);

// The command line of the query's options (src/shell/CommandLine.cpp): a
// fast run is a headless one, as natively only a headless run may be fast.
function commandLine({ game, replay, screenshotAt, fast }) {
  const args = [];
  if (game) args.push('-game', game);
  if (replay) args.push('--replay', kReplay);
  for (const frame of screenshotAt) args.push('--screenshot-at', `${frame}:${kScreenshots}/${frame}.png`);
  if (fast) args.push('--headless', '--fast');
  return args;
}

async function run({ ring, query, saves }) {
  const events = new EventRing(ring);
  const [quickjs, game, replay] = await Promise.all([
    newQuickJSWASMModuleFromVariant(variant),
    fetchBytes(new URL(`games/${encodeURIComponent(query.game)}.talvon`, folder)),
    query.replay ? fetchBytes(query.replay) : null,
  ]);
  const errors = [];
  const { default: TalvonCore } = await import(new URL('talvon.js', folder));
  const talvon = {
    events,
    png,
    screen: new Screen(),
    showMessage: (caption, text) => postMessage({ message: { caption, text } }),
  };
  const core = await TalvonCore({
    talvon,
    locateFile: (file) => new URL(file, folder).href,
    print: (line) => console.log(line),
    printErr: (line) => {
      errors.push(line);
      console.error(line);
    },
  });
  talvon.scripts = new ScriptAdapter(quickjs, core);
  const { FS } = core;
  unpackGame(FS, game, `${kGames}/${query.game}`);
  // The game keeps its saves in its own directory (web/page/saves.js keeps them across reloads).
  for (const { path, bytes } of saves) {
    const file = `${kGames}/${query.game}/save/${path}`;
    FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
    FS.writeFile(file, bytes);
  }
  if (replay) FS.writeFile(kReplay, replay);
  FS.mkdirTree(kScreenshots);
  // A screenshot is written whole and renamed into place (PngWriter.h).
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (!to.startsWith(`${kScreenshots}/`)) return;
    const frame = Number.parseInt(to.slice(kScreenshots.length + 1), 10);
    postMessage({ screenshot: { frame, png: FS.readFile(to) } });
  };
  // The runtime finds its tree beside its executable.
  FS.symlink(`${kRuntime}/talvon`, '/proc/self/exe');
  FS.chdir(kRuntime);
  const code = core.callMain(commandLine(query));
  postMessage({ exit: { code, message: errors.join('\n') } });
}
