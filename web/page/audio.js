// The page's sound: the worker's audio messages played through Web Audio.
// Effects and streamed music are decoded by the browser; MIDI songs play on
// FluidSynth (js-synthesizer) with the runtime's soundfont, modules on
// libopenmpt (chiptune3), both in AudioWorklets loaded at their first song.
//
// Messages (`{audio: message}` from the worker), ids unique for the run:
//   {op: 'open', effectsVolume}             effects' gain, 0 to 1
//   {op: 'load-sound', id, kind, bytes}     kind 'wav' (any file the browser
//                                           decodes) or 'raw' (8-bit unsigned
//                                           mono samples at 22050 Hz)
//   {op: 'start-sound', id}                 plays it once more, over itself
//   {op: 'free-sound', id}                  stops it wherever it plays
//   {op: 'load-music', id, kind, bytes, endMs}
//                                           kind 'stream' (the browser decodes
//                                           it), 'module' or 'midi'; a MIDI
//                                           song's end is due endMs after it
//                                           starts
//   {op: 'play-music', id}                  from its beginning, alone; streams
//                                           and modules loop, a MIDI song
//                                           plays once and onMusicEnded() is
//                                           called at its end
//   {op: 'stop-music', id}, {op: 'free-music', id}
//   {op: 'close'}                           everything stops
// The music's commands take effect in their order, each after the song it
// needs is decoded or its player is ready.

const here = new URL('.', import.meta.url);
const kRawRate = 22050;

function arrayBufferOf(bytes) {
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
}

function rawSamples(context, bytes) {
  if (bytes.length === 0) return null;
  const buffer = context.createBuffer(1, bytes.length, kRawRate);
  const samples = buffer.getChannelData(0);
  for (let i = 0; i < bytes.length; ++i) samples[i] = (bytes[i] - 128) / 128;
  return buffer;
}

function decode(context, bytes, what) {
  return context.decodeAudioData(arrayBufferOf(bytes)).catch(() => {
    console.warn(`audio: the browser could not decode ${what}`);
    return null;
  });
}

function loadClassicScript(url) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = url;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`audio: could not load ${url}`));
    document.head.append(script);
  });
}

// Browsers start an AudioContext suspended until the player touches the page.
function resumeOnGesture(context) {
  if (typeof window === 'undefined') return;
  const resume = () => {
    if (context.state === 'suspended') context.resume();
  };
  for (const type of ['pointerdown', 'keydown', 'touchend']) window.addEventListener(type, resume, { capture: true });
}

export class AudioHost {
  constructor({ context = new AudioContext(), onMusicEnded = () => {}, base = here } = {}) {
    this.context = context;
    this.onMusicEnded = onMusicEnded;
    this.base = base;
    // Everything heard passes through `output`; a page may listen to it.
    this.output = context.createGain();
    this.output.connect(context.destination);
    this.effects = context.createGain();
    this.effects.connect(this.output);
    this.music = context.createGain();
    this.music.connect(this.output);
    this.sounds = new Map();
    this.songs = new Map();
    this.playing = null; // {id, stop()}
    this.musicSteps = Promise.resolve();
    // Counts the music's commands, so that the end of a song started before
    // the latest one says nothing.
    this.musicCommands = 0;
    this.modules = null;
    this.synth = null;
    resumeOnGesture(context);
  }

  // Never throws: a message it can't take is told on the console.
  handle(message) {
    const tell = (error) => console.warn(`audio: ${error.message ?? error}`);
    const action = this.actions[message?.op];
    try {
      if (!action) throw new Error(`unknown message ${JSON.stringify(message?.op)}`);
      action.call(this, message)?.catch?.(tell);
    } catch (error) {
      tell(error);
    }
  }

  open({ effectsVolume }) {
    this.effects.gain.value = Math.min(Math.max(Number(effectsVolume) || 0, 0), 1);
  }

  loadSound({ id, kind, bytes }) {
    const buffer = kind === 'raw' ? Promise.resolve(rawSamples(this.context, bytes)) : decode(this.context, bytes, `sound ${id}`);
    this.sounds.set(id, { buffer, sources: new Set() });
  }

  // An effect is heard when it starts or not at all: one started while the
  // page can't play sound yet (before the player's first key or click) is
  // not heard later, with all the others, at the first.
  async startSound({ id }) {
    const sound = this.sounds.get(id);
    const buffer = await sound?.buffer;
    if (!buffer || this.sounds.get(id) !== sound || this.context.state !== 'running') return;
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.effects);
    source.onended = () => sound.sources.delete(source);
    sound.sources.add(source);
    source.start();
  }

  freeSound({ id }) {
    const sound = this.sounds.get(id);
    if (!sound) return;
    this.sounds.delete(id);
    for (const source of sound.sources) source.stop();
  }

  loadMusic({ id, kind, bytes, endMs }) {
    const song = { kind, bytes, endMs: Number(endMs) || 0 };
    if (kind === 'stream') song.buffer = decode(this.context, bytes, `song ${id}`);
    this.songs.set(id, song);
  }

  playMusic({ id }) {
    const command = ++this.musicCommands;
    this.inOrder(async () => {
      this.stopPlaying();
      const song = this.songs.get(id);
      if (!song) return;
      const stop = await this.startSong(song, () => {
        if (command === this.musicCommands) this.onMusicEnded();
      });
      if (stop) this.playing = { id, stop };
    });
  }

  stopMusic({ id }) {
    ++this.musicCommands;
    this.inOrder(() => {
      if (this.playing?.id === id) this.stopPlaying();
    });
  }

  freeMusic({ id }) {
    this.stopMusic({ id });
    this.inOrder(() => this.songs.delete(id));
  }

  close() {
    ++this.musicCommands;
    for (const id of [...this.sounds.keys()]) this.freeSound({ id });
    this.inOrder(() => {
      this.stopPlaying();
      this.songs.clear();
    });
  }

  inOrder(step) {
    this.musicSteps = this.musicSteps.then(step).catch((error) => console.warn(`audio: ${error.message ?? error}`));
  }

  stopPlaying() {
    this.playing?.stop();
    this.playing = null;
  }

  // Starts the song; resolves with the function that stops it, or null when
  // it can't play.
  async startSong(song, ended) {
    if (song.kind === 'stream') return this.startStream(await song.buffer);
    if (song.kind === 'module') return this.startModule(song.bytes);
    if (song.kind === 'midi') return this.startMidi(song, ended);
    return null;
  }

  startStream(buffer) {
    if (!buffer) return null;
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.loop = true;
    source.connect(this.music);
    source.start();
    return () => source.stop();
  }

  async startModule(bytes) {
    const player = await this.modulePlayer();
    player.play(arrayBufferOf(bytes));
    return () => player.stop();
  }

  async startMidi(song, ended) {
    const synth = await this.midiSynth();
    synth.stopPlayer();
    await synth.resetPlayer();
    await synth.addSMFDataToPlayer(arrayBufferOf(song.bytes));
    await synth.playPlayer();
    const cancel = this.after(song.endMs, ended);
    return () => {
      cancel();
      synth.stopPlayer();
      synth.midiAllSoundsOff();
    };
  }

  // Calls `then` when the audio clock has run `ms` further: the end of a
  // song stays with what is heard, wherever the page's timers are slowed.
  // Returns the function that cancels it.
  after(ms, then) {
    const timer = this.context.createConstantSource();
    const silent = this.context.createGain();
    silent.gain.value = 0;
    timer.connect(silent).connect(this.context.destination);
    let due = true;
    timer.onended = () => {
      silent.disconnect();
      if (due) then();
      due = false;
    };
    timer.start();
    timer.stop(this.context.currentTime + ms / 1000);
    return () => {
      due = false;
    };
  }

  modulePlayer() {
    this.modules ??= (async () => {
      const folder = new URL('lib/chiptune3/', this.base);
      // Loaded here first, so that a worklet that fails rejects instead of
      // leaving the player waiting.
      await this.context.audioWorklet.addModule(new URL('chiptune3.worklet.js', folder));
      const { ChiptuneJsPlayer } = await import(new URL('chiptune3.js', folder));
      const player = new ChiptuneJsPlayer({ context: this.context, repeatCount: -1 });
      await new Promise((resolve) => player.onInitialized(resolve));
      player.onError((error) => console.warn(`audio: the module player refused a song (${error?.type})`));
      player.gain.connect(this.music);
      return player;
    })();
    return this.modules;
  }

  midiSynth() {
    this.synth ??= (async () => {
      const folder = new URL('lib/js-synthesizer/', this.base);
      const soundFont = fetch(new URL('soundfont.sf2', this.base)).then((response) => {
        if (!response.ok) throw new Error('no soundfont in the web folder: MIDI songs play silent');
        return response.arrayBuffer();
      });
      if (!globalThis.JSSynth) await loadClassicScript(new URL('js-synthesizer.min.js', folder));
      await this.context.audioWorklet.addModule(new URL('libfluidsynth.js', folder));
      await this.context.audioWorklet.addModule(new URL('js-synthesizer.worklet.min.js', folder));
      const synth = new globalThis.JSSynth.AudioWorkletNodeSynthesizer();
      synth.init(this.context.sampleRate);
      synth.createAudioNode(this.context).connect(this.music);
      await synth.loadSFont(await soundFont);
      // SDL_mixer's FluidSynth player at full music volume.
      synth.setGain(1);
      return synth;
    })();
    return this.synth;
  }
}

AudioHost.prototype.actions = {
  open: AudioHost.prototype.open,
  'load-sound': AudioHost.prototype.loadSound,
  'start-sound': AudioHost.prototype.startSound,
  'free-sound': AudioHost.prototype.freeSound,
  'load-music': AudioHost.prototype.loadMusic,
  'play-music': AudioHost.prototype.playMusic,
  'stop-music': AudioHost.prototype.stopMusic,
  'free-music': AudioHost.prototype.freeMusic,
  close: AudioHost.prototype.close,
};
