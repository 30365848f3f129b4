// The game's scripts on QuickJS-ng (npm's sync build through
// quickjs-emscripten-core), run for the core (src/script/web/WebScript.cpp):
// every script a context of one runtime, as every script natively a global
// of one SpiderMonkey context, holding Color and the constants (the core's
// src/script/ScriptConstants.cpp) and, on a run that repeats, Math.random
// and Date of the run (ScriptRepeatable.h). Errors reach the core as the
// native runtime records them: the message as String(error) gives it, the
// file and line of the frame that threw, that line of the file, the stack
// as "function@file:line:column" lines.
import { fromText, sourceText } from './text.js';

// A stack line of QuickJS-ng: "    at NAME (FILE:LINE:COLUMN)" or "    at FILE:LINE:COLUMN".
const kFrame = /^\s*at (?:(.*?) \()?(.*):(\d+):(\d+)\)?$/;
const kUnnamed = new Set(['<anonymous>', '<eval>']);

function framesOf(stack) {
  const frames = [];
  for (const line of String(stack ?? '').split('\n')) {
    const match = kFrame.exec(line);
    if (!match) continue;
    const name = match[1] && !kUnnamed.has(match[1]) ? match[1] : '';
    frames.push({ name, file: match[2], line: Number(match[3]), column: Number(match[4]) });
  }
  return frames;
}

export class ScriptAdapter {
  constructor(quickjs, core) {
    this.core = core;
    this.runtime = quickjs.newRuntime();
    this.contexts = new Map(); // script id → {id, vm, helpers, sources}
    this.setUp = []; // the code every world runs first, in order
    this.repeatable = null;
  }

  defineCode(source) {
    this.setUp.push(source);
  }

  defineRepeatable(source) {
    this.repeatable = source;
  }

  setMemoryLimit(bytes) {
    this.runtime.setMemoryLimit(bytes);
  }

  // repeats: {seed} on a run that repeats, else null.
  open(id, gameId, repeats) {
    const vm = this.runtime.newContext();
    const script = { id, vm, sources: new Map() };
    script.helpers = vm.unwrapResult(vm.evalCode('({ text: (v) => String(v) })', ''));
    this.contexts.set(id, script);
    for (const source of this.setUp) vm.unwrapResult(vm.evalCode(source, '')).dispose();
    if (repeats) this.defineRepeatableRun(script, repeats.seed);
    const game = this.contexts.get(gameId);
    if (game) this.defineGame(script, game);
  }

  close(id) {
    const script = this.contexts.get(id);
    if (!script) return;
    this.contexts.delete(id);
    script.helpers.dispose();
    script.vm.dispose();
  }

  // Runs the file's text; 1 when its top level ran, 0 when it failed (the
  // error recorded in the core).
  load(id, pathBytes, textBytes) {
    const script = this.contexts.get(id);
    const path = fromText(pathBytes);
    const text = sourceText(textBytes);
    script.sources.set(path, text.split(/\r?\n|\r/));
    const result = script.vm.evalCode(text, path, { type: 'global' });
    return this.settle(script, result) ? 1 : 0;
  }

  // Calls the global function; 0 when there is none of the name.
  call(id, nameBytes) {
    const script = this.contexts.get(id);
    const { vm } = script;
    const fn = vm.getProp(vm.global, fromText(nameBytes));
    if (vm.typeof(fn) === 'undefined') {
      fn.dispose();
      return 0;
    }
    const result = vm.callFunction(fn, vm.global);
    fn.dispose();
    this.settle(script, result);
    return 1;
  }

  // Promise jobs, run where the native runtime runs SpiderMonkey's: after
  // each call from the core into a script and at waits and flips.
  runJobs() {
    for (;;) {
      const result = this.runtime.executePendingJobs(1);
      if (result.error) {
        const script = [...this.contexts.values()].find((s) => s.vm === result.error.context);
        if (script) this.reportException(script, result.error);
        result.error.dispose();
        continue;
      }
      if (result.value === 0) return;
    }
  }

  // True for a result; an exception is recorded in the core and disposed.
  settle(script, result) {
    if (!result.error) {
      result.value.dispose();
      return true;
    }
    this.reportException(script, result.error);
    result.error.dispose();
    return false;
  }

  // Math.random from the run's seed, Date on the game's clock.
  defineRepeatableRun(script, seed) {
    const { vm } = script;
    const make = vm.unwrapResult(vm.evalCode(this.repeatable, ''));
    const seedHandle = vm.newNumber(seed);
    const clock = vm.newFunction('clock', () => vm.newNumber(this.core._talvon_game_date()));
    vm.unwrapResult(vm.callFunction(make, vm.undefined, seedHandle, clock)).dispose();
    for (const handle of [make, seedHandle, clock]) handle.dispose();
  }

  // The main script's world, as the map's script reaches it: writable,
  // enumerable and configurable, as the constants are.
  defineGame(script, game) {
    script.vm.setProp(script.vm.global, 'Game', game.vm.global);
  }

  // The exception as the core records it (src/script/ScriptFailures.h).
  reportException(script, error) {
    const { vm } = script;
    const name = vm.typeof(error) === 'object' ? vm.getProp(error, 'name') : null;
    const isError = name && vm.typeof(name) === 'string';
    name?.dispose();
    const text = this.textOf(script, error);
    const message = isError ? text : `uncaught exception: ${text}`;
    let frames = [];
    if (isError) {
      const stack = vm.getProp(error, 'stack');
      frames = framesOf(vm.typeof(stack) === 'string' ? vm.getString(stack) : '');
      stack.dispose();
    }
    const top = frames[0] ?? { file: '', line: 0 };
    const sourceLine = script.sources.get(top.file)?.[top.line - 1] ?? '';
    const stackText = frames.map((f) => `${f.name}@${f.file}:${f.line}:${f.column}\n`).join('');
    this.core.talvon.reportError(script.id, message, top.file, top.line, sourceLine, stackText);
  }

  // String(value), or what there is when that throws.
  textOf(script, value) {
    const { vm } = script;
    const fn = vm.getProp(script.helpers, 'text');
    const result = vm.callFunction(fn, vm.undefined, value);
    fn.dispose();
    if (result.error) {
      result.error.dispose();
      return '';
    }
    const text = vm.getString(result.value);
    result.value.dispose();
    return text;
  }
}
