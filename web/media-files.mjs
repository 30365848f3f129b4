// The web folder's sound and saves: the page's audio.js and saves.js, the
// npm parts audio.js loads by URL (from web/node_modules, which
// scripts/setup.sh installs) with their licences, the service worker that
// isolates the page where the host sends no headers, and the soundfont.
//
//   node web/media-files.mjs OUTDIR
//
// The soundfont is the first of the native runtime's Debian soundfonts
// (kDebianSoundFonts in src/platform/Audio.cpp) found here, so MIDI songs
// sound as natively; without one they play silent.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const webDir = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.dirname(webDir);
const modules = path.join(webDir, 'node_modules');

// [file under web/node_modules, where it goes in the folder]
export const npmFiles = [
  ['coi-serviceworker/coi-serviceworker.js', 'coi-serviceworker.js'],
  ['coi-serviceworker/LICENSE', 'lib/coi-serviceworker/LICENSE'],
  ['js-synthesizer/dist/js-synthesizer.min.js', 'lib/js-synthesizer/js-synthesizer.min.js'],
  ['js-synthesizer/dist/js-synthesizer.worklet.min.js', 'lib/js-synthesizer/js-synthesizer.worklet.min.js'],
  ['js-synthesizer/externals/libfluidsynth-2.4.6.js', 'lib/js-synthesizer/libfluidsynth.js'],
  ['js-synthesizer/LICENSE', 'lib/js-synthesizer/LICENSE'],
  ['js-synthesizer/externals/LICENSE.fluidsynth.txt', 'lib/js-synthesizer/LICENSE.fluidsynth.txt'],
  ['chiptune3/chiptune3.js', 'lib/chiptune3/chiptune3.js'],
  ['chiptune3/chiptune3.worklet.js', 'lib/chiptune3/chiptune3.worklet.js'],
  ['chiptune3/libopenmpt.worklet.js', 'lib/chiptune3/libopenmpt.worklet.js'],
  ['chiptune3/LICENSE', 'lib/chiptune3/LICENSE'],
];

// The page's own modules of sound and saves, which import nothing.
const ownFiles = ['page/audio.js', 'page/saves.js'];

function copy(from, to) {
  mkdirSync(path.dirname(to), { recursive: true });
  copyFileSync(from, to);
}

export function debianSoundFonts() {
  const audio = readFileSync(path.join(sourceDir, 'src/platform/Audio.cpp'), 'utf8');
  const list = audio.match(/kDebianSoundFonts\[\]\s*=\s*\{([^}]*)\}/);
  if (!list) throw new Error('src/platform/Audio.cpp has no kDebianSoundFonts list');
  return [...list[1].matchAll(/"([^"]+)"/g)].map((match) => match[1]);
}

// The Debian package's copyright file of a soundfont, which must travel with it.
function copyrightOf(file) {
  try {
    const owner = execFileSync('dpkg-query', ['-S', file], { encoding: 'utf8' }).split(':')[0];
    const copyright = `/usr/share/doc/${owner}/copyright`;
    return existsSync(copyright) ? copyright : null;
  } catch {
    return null;
  }
}

function copySoundFont(outDir) {
  const found = debianSoundFonts().find((file) => existsSync(file) && statSync(file).isFile());
  if (!found) {
    console.warn('No Debian soundfont installed: MIDI songs will play silent in the browser');
    return;
  }
  copy(found, path.join(outDir, 'soundfont.sf2'));
  const copyright = copyrightOf(found);
  if (copyright) copy(copyright, path.join(outDir, 'soundfont-copyright.txt'));
}

export function copyMediaFiles(outDir) {
  if (!existsSync(modules)) throw new Error('web/node_modules is not installed (scripts/setup.sh)');
  for (const file of ownFiles) copy(path.join(webDir, file), path.join(outDir, path.basename(file)));
  for (const [from, to] of npmFiles) copy(path.join(modules, from), path.join(outDir, to));
  copySoundFont(outDir);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 3) {
    console.error('Usage: node web/media-files.mjs OUTDIR');
    process.exit(2);
  }
  try {
    copyMediaFiles(path.resolve(process.argv[2]));
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
