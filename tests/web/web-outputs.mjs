// The web build's sound outputs and save mirror (src/platform/web,
// src/platform/host/web) compiled by emscripten with the platform files that
// drive them and tests/web/core/WebOutputs.cpp, whose C functions drive them
// as the engine does.
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { scratchFolder, skip, sourceDir } from './browser.mjs';

const sources = [
  'tests/web/core/WebOutputs.cpp',
  'src/platform/Music.cpp',
  'src/platform/Sound.cpp',
  'src/platform/MidiFile.cpp',
  'src/platform/host/FileSystem.cpp',
  'src/platform/web/Audio.cpp',
  'src/platform/web/MusicOutput.cpp',
  'src/platform/web/SoundOutput.cpp',
  'src/platform/host/web/SaveMirror.cpp',
];

// Builds them into a scratch folder as `name` (a script whose factory is
// WebOutputs()); skips the test where there is no emscripten.
export function buildWebOutputs(name) {
  const out = path.join(scratchFolder(), name);
  const compiler = process.env.EMXX ?? 'em++';
  try {
    execFileSync(compiler, ['--version'], { stdio: 'ignore' });
  } catch {
    skip(`no emscripten (${compiler}) to build the web outputs with`);
  }
  execFileSync(
    compiler,
    [
      '-std=c++17', '-O1', '-Wall', '-Wextra', `-I${path.join(sourceDir, 'src')}`,
      ...sources.map((file) => path.join(sourceDir, file)),
      '-sSINGLE_FILE', '-sMODULARIZE', '-sEXPORT_NAME=WebOutputs', '-sEXPORTED_RUNTIME_METHODS=ccall,FS', '-sFORCE_FILESYSTEM',
      '-sALLOW_MEMORY_GROWTH', '-o', out,
    ],
    // Debian's emscripten runs its tools on Debian's node modules.
    { stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, NODE_PATH: '/usr/share/nodejs' } },
  );
  return out;
}
