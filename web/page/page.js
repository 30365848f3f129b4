// The page of the web player: the canvas that shows the frames of the
// game's worker (each an ImageBitmap of its OffscreenCanvas), scaled by whole steps with nearest-neighbour
// pixels and letterboxed as the native window is; the keyboard, mouse and
// gamepads written into the worker's event ring; the sound and saves the
// worker sends (audio.js, saves.js). The address's query stands for the
// command line: ?game=NAME (else the folder's first game), &replay=URL,
// &screenshot-at=N (again for more frames), &fast.
//
// window.talvon: screenshots, a Map of frame → PNG bytes, filled as the
// worker takes them; exited, a promise of the run's {code, message}; audio,
// the page's AudioHost, whose output node carries everything heard.
import { AudioHost } from './audio.js';
import { EventRing, EventType, kMaxPads } from './event-ring.js';
import { loadSaves, SaveStore } from './saves.js';

// KeyboardEvent.code → the virtual-key code the native runtime gives the key
// at that position (src/platform/host/KeyMap.cpp). Letters and digits follow
// the keyboard's layout instead, as natively (virtualKeyOf).
const kKeys = new Map([
  ['Escape', 27], ['Backquote', 192], ['Minus', 189], ['Equal', 187], ['Backspace', 8], ['Tab', 9],
  ['ShiftLeft', 16], ['ShiftRight', 16], ['ControlLeft', 17], ['ControlRight', 17], ['AltLeft', 18],
  ['AltRight', 18], ['Space', 32], ['BracketLeft', 219], ['BracketRight', 221], ['Semicolon', 186],
  ['Quote', 222], ['Comma', 188], ['Period', 190], ['Slash', 191], ['Backslash', 220], ['Enter', 13],
  ['Insert', 45], ['Delete', 46], ['Home', 36], ['End', 35], ['PageUp', 33], ['PageDown', 34], ['ArrowUp', 38],
  ['ArrowRight', 39], ['ArrowDown', 40], ['ArrowLeft', 37], ['CapsLock', 20], ['NumLock', 144],
  ['NumpadDivide', 111], ['NumpadMultiply', 106], ['NumpadSubtract', 109], ['NumpadAdd', 107],
  ['NumpadEnter', 13], ['NumpadDecimal', 110], ['Pause', 19], ['ScrollLock', 145], ['ContextMenu', 93],
  ...Array.from({ length: 10 }, (_, i) => [`Numpad${i}`, 96 + i]),
  ...Array.from({ length: 26 }, (_, i) => [`Key${String.fromCharCode(65 + i)}`, 65 + i]),
  ...Array.from({ length: 10 }, (_, i) => [`Digit${i}`, 48 + i]),
  ...Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, 112 + i]),
]);
const kVkAlt = 18;
const kVkF10 = 121;
const kVkReturn = 13;
const kVkEscape = 27;

function virtualKeyOf(event) {
  if (/^[a-z0-9]$/i.test(event.key)) return event.key.toUpperCase().charCodeAt(0);
  return kKeys.get(event.code) ?? 0;
}

export function parseQuery(search) {
  const query = new URLSearchParams(search);
  return {
    game: query.get('game') ?? '',
    replay: query.get('replay') ?? '',
    screenshotAt: query
      .getAll('screenshot-at')
      .map(Number)
      .filter((n) => Number.isInteger(n) && n > 0),
    fast: query.has('fast'),
  };
}

// The game's place in the window, as the native window fits it
// (drivers/software/Presenter.h): the largest whole scale at which the
// window holds the game, else the largest fraction that shows all of it.
export function fitViewport(windowWidth, windowHeight, gameWidth, gameHeight) {
  const fraction = Math.min(windowWidth / gameWidth, windowHeight / gameHeight);
  const scale = fraction >= 1 ? Math.floor(fraction) : fraction;
  return { width: Math.floor(gameWidth * scale), height: Math.floor(gameHeight * scale) };
}

class Player {
  constructor(canvas, ring) {
    this.canvas = canvas;
    this.ring = ring;
    this.gameWidth = canvas.width;
    this.gameHeight = canvas.height;
    this.pads = [];
  }

  // Reckoned in the device's own pixels, so that a game pixel is a whole
  // number of them.
  fit() {
    const ratio = devicePixelRatio || 1;
    const { width, height } = fitViewport(innerWidth * ratio, innerHeight * ratio, this.gameWidth, this.gameHeight);
    this.canvas.style.width = `${width / ratio}px`;
    this.canvas.style.height = `${height / ratio}px`;
  }

  resize(width, height) {
    this.canvas.width = this.gameWidth = width;
    this.canvas.height = this.gameHeight = height;
    this.fit();
  }

  onKey(event, down) {
    const vk = virtualKeyOf(event);
    if (down && event.altKey && event.code === 'Enter') toggleFullscreen();
    if (vk === 0) return;
    // The browser keeps its own chords (Ctrl or Cmd with a key); the game gets every other key it knows.
    if (!event.ctrlKey && !event.metaKey) event.preventDefault();
    const system = vk === kVkAlt || vk === kVkF10 || (event.altKey && !event.ctrlKey);
    const type = down ? (system ? EventType.sysKeyDown : EventType.keyDown) : system ? EventType.sysKeyUp : EventType.keyUp;
    this.ring.write(type, vk);
  }

  // A position in game pixels, as the unsigned 16 bits the native window's messages keep.
  onMouse(event, type) {
    const rect = this.canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - rect.left) * this.gameWidth) / rect.width);
    const y = Math.floor(((event.clientY - rect.top) * this.gameHeight) / rect.height);
    const button = type === EventType.mouseMove ? 0 : event.button;
    if (button > 2) return;
    this.ring.write(type, button, x & 0xffff, y & 0xffff);
  }

  // Each animation frame: the pads' d-pads and left sticks, and their south
  // and east buttons as Enter and Escape.
  pollPads() {
    const pads = [...(navigator.getGamepads?.() ?? [])].filter((pad) => pad?.mapping === 'standard').slice(0, kMaxPads);
    const axis = (value) => Math.max(-32768, Math.min(32767, Math.round(value * 32767)));
    const pressed = (pad, i) => Boolean(pad.buttons[i]?.pressed);
    this.ring.setPads(
      pads.map((pad) => [
        pressed(pad, 14) ? -1 : pressed(pad, 15) ? 1 : 0,
        pressed(pad, 12) ? -1 : pressed(pad, 13) ? 1 : 0,
        axis(pad.axes[0] ?? 0),
        axis(pad.axes[1] ?? 0),
      ]),
    );
    pads.forEach((pad, i) => {
      const before = this.pads[i] ?? [false, false];
      const now = [pressed(pad, 0), pressed(pad, 1)];
      [kVkReturn, kVkEscape].forEach((vk, k) => {
        if (now[k] !== before[k]) this.ring.write(now[k] ? EventType.keyDown : EventType.keyUp, vk);
      });
      this.pads[i] = now;
    });
    requestAnimationFrame(() => this.pollPads());
  }

  listen() {
    addEventListener('resize', () => this.fit());
    addEventListener('keydown', (event) => this.onKey(event, true));
    addEventListener('keyup', (event) => this.onKey(event, false));
    this.canvas.addEventListener('mousemove', (event) => this.onMouse(event, EventType.mouseMove));
    this.canvas.addEventListener('mousedown', (event) => this.onMouse(event, EventType.buttonDown));
    addEventListener('mouseup', (event) => this.onMouse(event, EventType.buttonUp));
    this.canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    addEventListener('wheel', (event) => event.preventDefault(), { passive: false });
    for (const type of ['gamepadconnected', 'gamepaddisconnected']) {
      addEventListener(type, () => this.ring.write(EventType.gamepadsChanged));
    }
    requestAnimationFrame(() => this.pollPads());
    this.fit();
  }
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else document.documentElement.requestFullscreen().catch(() => {});
}

// The game to play: the one named, else the first the folder lists.
async function chosenGame(query) {
  if (query.game) return query.game;
  const games = await (await fetch('games/index.json')).json();
  return games[0];
}

async function start() {
  let exited;
  const talvon = { screenshots: new Map(), exited: new Promise((resolve) => (exited = resolve)) };
  window.talvon = talvon;
  const query = parseQuery(location.search);
  query.game = await chosenGame(query);
  if (query.replay) query.replay = new URL(query.replay, location.href).href;
  const canvas = document.getElementById('screen');
  const screen = canvas.getContext('bitmaprenderer');
  const ring = EventRing.create();
  const player = new Player(canvas, ring);
  const audio = new AudioHost({ onMusicEnded: () => ring.write(EventType.musicEnded) });
  talvon.audio = audio;
  const saves = new SaveStore(query.game);
  const message = document.getElementById('message');
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  player.listen();
  canvas.focus();
  const worker = new Worker(new URL('worker/worker.js', import.meta.url), { type: 'module' });
  worker.onmessage = ({ data }) => {
    if (data.frame) screen.transferFromImageBitmap(data.frame);
    if (data.screen) player.resize(data.screen.width, data.screen.height);
    if (data.audio) audio.handle(data.audio);
    if (data.save) saves.handle(data.save);
    if (data.screenshot) talvon.screenshots.set(data.screenshot.frame, data.screenshot.png);
    if (data.message) message.textContent = `${data.message.caption}: ${data.message.text}`;
    if (data.exit) {
      // A run that could not start or ended by an error says why over the last frame.
      if (data.exit.code !== 0 && data.exit.message && !message.textContent) message.textContent = data.exit.message;
      exited(data.exit);
    }
  };
  worker.postMessage({ start: { ring: ring.buffer, query, saves: await loadSaves(query.game) } });
}

if (typeof document !== 'undefined') start();
