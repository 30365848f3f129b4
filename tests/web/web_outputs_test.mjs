// The web build's sound outputs and save mirror (src/platform/web,
// src/platform/host/web), compiled with emscripten beside the platform files
// that drive them and run in node: what they post is what web/page/audio.js
// and saves.js take, and what the native runtime refuses they refuse without
// posting. Skipped where no emscripten is installed.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { runCases, testData } from './browser.mjs';
import { buildWebOutputs } from './web-outputs.mjs';

// What the outputs posted, taken as the page would receive it.
const posted = [];
globalThis.postMessage = (message) => posted.push(message);
function take() {
  return posted.splice(0, posted.length);
}

const corpus = (name) => readFileSync(path.join(testData, 'audio', name));

function le32(value) {
  return [value & 255, (value >> 8) & 255, (value >> 16) & 255, (value >>> 24) & 255];
}

// A PCM WAV of `count` bytes of 8-bit samples whose data chunk claims `claimed`.
function wav(rate, count, claimed = count) {
  return Buffer.from([
    ...Buffer.from('RIFF'), ...le32(36 + count), ...Buffer.from('WAVEfmt '), ...le32(16), 1, 0, 1, 0,
    ...le32(rate), ...le32(rate), 1, 0, 8, 0, ...Buffer.from('data'), ...le32(claimed),
    ...Array(count).fill(0x90),
  ]);
}

// A format 0 MIDI file at 480 ticks a quarter note and 120 beats a minute: a
// note held for `ticks`.
function midi(ticks) {
  const track = [0, 0x90, 60, 100, ...(ticks < 128 ? [ticks] : [0x80 | (ticks >> 7), ticks & 127]), 0x80, 60, 0, 0, 0xff, 0x2f, 0];
  return Buffer.from([
    ...Buffer.from('MThd'), 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0, ...Buffer.from('MTrk'), 0, 0, 0, track.length, ...track,
  ]);
}

const files = {
  'hit.wav': corpus('wav/sdlmixer-splash.wav'),
  'blip.wav': corpus('wav/libxmp-blip8.wav'),
  'hit.raw': Buffer.alloc(2205, 0x90),
  'cut.wav': wav(22050, 4410, 0x7ffffff0),
  'text.wav': Buffer.from('RIFF but nothing more'),
  'nodata.wav': wav(22050, 0),
  'slow.wav': wav(1, 1 << 20),
  'hit.mp3': corpus('mp3/splash-cc0-lame.mp3'),
  'song.ogg': corpus('ogg/splash-cc0-oggenc.ogg'),
  'song.mp3': corpus('mp3/splash-cc0-lame.mp3'),
  'song.wav': corpus('wav/sdlmixer-splash.wav'),
  'song': corpus('ogg/freedesktop-bell.ogg'),
  'song.mod': corpus('mod/openmpt-test.mod'),
  'song.XM': corpus('mod/openmpt-test.xm'),
  'song.mid': midi(240),
  'instant.mid': midi(0),
  'module.ogg': corpus('mod/openmpt-test.mod'),
  'module.wav': corpus('mod/openmpt-test.mod'),
  'text.mp3': Buffer.from('not music at all, only some words of text'),
  'ogg.mid': corpus('ogg/splash-cc0-oggenc.ogg'),
  'empty.xm': Buffer.alloc(0),
};

const kinds = { stream: 0, wavStream: 1, module: 2, midi: 3 };

function bytesOf(message) {
  assert.ok(message.bytes instanceof Uint8Array, 'bytes are a Uint8Array');
  return Buffer.from(message.bytes);
}

const cases = [
  [
    'with sound off nothing is posted, and effects still load and start',
    ({ call }) => {
      assert.equal(call('OpenAudio', 0, 255), 1);
      const sound = call('LoadSound', '/game/hit.wav');
      assert.notEqual(sound, 0);
      call('StartSound', sound);
      const song = call('LoadMusic', '/game/song.ogg');
      call('PlayMusic', song);
      call('FreeMusic', song);
      call('FreeSound', sound);
      call('CloseAudio');
      assert.deepEqual(take(), []);
    },
  ],
  [
    "opened, the page hears of the effects' volume",
    ({ call }) => {
      call('OpenAudio', 1, 128);
      assert.deepEqual(take(), [{ audio: { op: 'open', effectsVolume: 64 / 128 } }]);
    },
  ],
  [
    'an effect is posted once, then started and freed by its id',
    ({ call }) => {
      for (const [name, kind] of [['hit.wav', 'wav'], ['blip.wav', 'wav'], ['hit.raw', 'raw']]) {
        const sound = call('LoadSound', `/game/${name}`);
        assert.notEqual(sound, 0, name);
        const [load] = take();
        assert.equal(load.audio.op, 'load-sound');
        assert.equal(load.audio.kind, kind);
        assert.ok(bytesOf(load.audio).equals(files[name]), `${name}: the file's bytes`);
        assert.equal(call('StartSound', sound), 0);
        assert.equal(call('StartSound', sound), 0);
        call('FreeSound', sound);
        const id = load.audio.id;
        assert.deepEqual(take(), [
          { audio: { op: 'start-sound', id } },
          { audio: { op: 'start-sound', id } },
          { audio: { op: 'free-sound', id } },
        ]);
      }
    },
  ],
  [
    'a WAV claiming more than it holds goes to the page cut to what it holds',
    ({ call }) => {
      call('FreeSound', call('LoadSound', '/game/cut.wav'));
      const [load] = take();
      assert.equal(bytesOf(load.audio).readUInt32LE(40), 4410);
    },
  ],
  [
    'effects the native runtime refuses are refused, and nothing is posted',
    ({ call }) => {
      for (const name of ['text.wav', 'nodata.wav', 'slow.wav', 'hit.mp3', 'missing.wav']) {
        assert.equal(call('LoadSound', `/game/${name}`), 0, name);
      }
      assert.deepEqual(take(), []);
    },
  ],
  [
    'each kind of song is posted with its kind, and played, stopped and freed by its id',
    ({ call }) => {
      const expected = [
        ['song.ogg', kinds.stream, 'stream'],
        ['song.mp3', kinds.stream, 'stream'],
        ['song', kinds.stream, 'stream'],
        ['song.wav', kinds.wavStream, 'stream'],
        ['song.mod', kinds.module, 'module'],
        ['song.XM', kinds.module, 'module'],
        ['song.mid', kinds.midi, 'midi'],
      ];
      for (const [name, kind, pageKind] of expected) {
        const song = call('LoadMusic', `/game/${name}`);
        assert.notEqual(song, 0, name);
        assert.equal(call('MusicKind', song), kind, name);
        const [load] = take();
        assert.equal(load.audio.op, 'load-music', name);
        assert.equal(load.audio.kind, pageKind, name);
        assert.ok(bytesOf(load.audio).equals(files[name]), `${name}: the file's bytes`);
        call('PlayMusic', song);
        call('StopMusic', song);
        call('PlayMusic', song);
        call('FreeMusic', song);
        const id = load.audio.id;
        assert.deepEqual(take(), [
          { audio: { op: 'play-music', id } },
          { audio: { op: 'stop-music', id } },
          { audio: { op: 'play-music', id } },
          { audio: { op: 'stop-music', id } },
          { audio: { op: 'free-music', id } },
        ], name);
      }
    },
  ],
  [
    "a MIDI song's end is due at its length, at least 50 ms, and starts it again",
    ({ call }) => {
      const song = call('LoadMusic', '/game/song.mid');
      const [load] = take();
      assert.equal(load.audio.endMs, 250);
      call('PlayMusic', song);
      call('MusicEnded');
      call('StopMusic', song);
      call('MusicEnded');
      const id = load.audio.id;
      assert.deepEqual(take(), [
        { audio: { op: 'play-music', id } },
        { audio: { op: 'play-music', id } },
        { audio: { op: 'stop-music', id } },
      ]);
      call('FreeMusic', song);
      take();
      call('FreeMusic', call('LoadMusic', '/game/instant.mid'));
      assert.equal(take()[0].audio.endMs, 50);
    },
  ],
  [
    'the end of a song does not restart a stream, nor a MIDI song the stream replaced',
    ({ call }) => {
      const stream = call('LoadMusic', '/game/song.ogg');
      const song = call('LoadMusic', '/game/song.mid');
      call('PlayMusic', song);
      call('PlayMusic', stream);
      take();
      call('MusicEnded');
      assert.deepEqual(take(), []);
      call('FreeMusic', song);
      call('FreeMusic', stream);
      take();
    },
  ],
  [
    'songs the native runtime refuses are refused, and nothing is posted',
    ({ call }) => {
      for (const name of ['module.ogg', 'module.wav', 'text.mp3', 'ogg.mid', 'empty.xm', 'missing.ogg']) {
        assert.equal(call('LoadMusic', `/game/${name}`), 0, name);
      }
      assert.deepEqual(take(), []);
      // One MIDI song is open at a time.
      const song = call('LoadMusic', '/game/song.mid');
      take();
      assert.equal(call('LoadMusic', '/game/song.mid'), 0);
      assert.deepEqual(take(), []);
      call('FreeMusic', song);
      take();
    },
  ],
  [
    'closed, the page hears it, and nothing more loads',
    ({ call }) => {
      call('CloseAudio');
      assert.deepEqual(take(), [{ audio: { op: 'close', id: 0 } }]);
      assert.equal(call('LoadSound', '/game/hit.wav'), 0);
      assert.deepEqual(take(), []);
    },
  ],
  [
    'a save written whole is posted with its path below the save directory, as the file system holds it',
    ({ call, FS }) => {
      FS.mkdirTree('/quest/save/Slots');
      FS.writeFile('/quest/save/Slots/1.sav', Buffer.from('[a]\r\nx=\0é\n'));
      FS.writeFile('/quest/save/top.sav', Buffer.from('top'));
      FS.writeFile('/quest/outside.sav', Buffer.from('outside'));
      call('MirrorSave', '/quest/save', '/quest/save/Slots', '1.sav');
      call('MirrorSave', '/quest/save', '/quest/save', 'top.sav');
      call('MirrorSave', '/quest/save', '/quest', 'outside.sav');
      const saves = take().map(({ save }) => ({ ...save, bytes: Buffer.from(save.bytes).toString('latin1') }));
      assert.deepEqual(saves, [
        { op: 'write', path: 'Slots/1.sav', bytes: Buffer.from('[a]\r\nx=\0é\n').toString('latin1') },
        { op: 'write', path: 'top.sav', bytes: 'top' },
      ]);
    },
  ],
];

await runCases(cases, {
  async setup() {
    const outputs = await createRequire(import.meta.url)(buildWebOutputs('outputs.cjs'))();
    outputs.FS.mkdir('/game');
    for (const [name, bytes] of Object.entries(files)) outputs.FS.writeFile(`/game/${name}`, bytes);
    const call = (name, ...args) =>
      outputs.ccall(name, 'number', args.map((arg) => (typeof arg === 'string' ? 'string' : 'number')), args);
    return { call, FS: outputs.FS };
  },
});
