// The game's scripts on QuickJS-ng (npm's sync build through
// quickjs-emscripten-core), run for the core (src/script/web/WebScript.cpp):
// every script a context of one runtime, as every script natively a global
// of one SpiderMonkey context, holding the library (library.js), Color and
// the constants (src/script/ScriptConstants.cpp) and, on a run that repeats,
// Math.random and Date of the run (ScriptRepeatable.h). Promise jobs run
// where the native runtime runs SpiderMonkey's: after each call from the
// core into a script and at its waits and flips (the core's due work), with
// the timers and animation frames (raw-bodies.js).
//
// A library function that stops its script throws an error no catch or
// finally sees: the one QuickJS throws at an interrupt, kept for it.
// Errors reach the core as the native runtime records them: the message as
// String(error) gives it, the file and line of the frame that threw, that
// line of the file, the stack as "function@file:line:column" lines.
import { Library } from './library.js';
import { RawBodies } from './raw-bodies.js';
import { fromText, sourceText, toText } from './text.js';

// A stack line of QuickJS-ng: "    at NAME (FILE:LINE:COLUMN)" or "    at FILE:LINE:COLUMN".
const kFrame = /^\s*at (?:(.*?) \()?(.*):(\d+):(\d+)\)?$/;
const kUnnamed = new Set(['<anonymous>', '<eval>']);
const kModule = 1;
const kJsonModule = 2;
// What a module's name begins with when it names no file (no path begins so:
// they all begin with scripts/).
const kRefused = '?refused:';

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
    this.contexts = new Map(); // script id → {id, vm, sources, helpers, bodies, stopper, prototypes}
    this.setUp = []; // the code every world runs first, in order
    this.repeatable = null;
    this.library = new Library(core);
    this.bodies = new RawBodies(this);
    this.frames = []; // the library calls running, innermost last
    this.kept = new Map(); // id → {script, fn}: functions the map engine keeps
    this.nextKept = 1;
    this.interrupting = false;
    this.runtime.setInterruptHandler(() => this.interrupting);
    this.runtime.setModuleLoader((name, vm) => this.loadModule(name, vm), (from, specifier) =>
      this.resolveModule(from, specifier));
    this.raw = this.rawAccess();
  }

  // The core's answer to a question about modules (WebModules.cpp):
  // {ok, text}, the text as 8-bit bytes.
  ask(question, ...texts) {
    const at = this.withBytes(texts.map((text) => (typeof text === 'string' ? toText(text) : text)),
      (...blocks) => this.core[question](...blocks));
    const { HEAP32, HEAPU8 } = this.core;
    const bytes = HEAPU8.slice(HEAP32[(at + 4) >> 2], HEAP32[(at + 4) >> 2] + HEAP32[(at + 8) >> 2]);
    return { ok: HEAP32[at >> 2] !== 0, bytes };
  }

  // The module a specifier names from a file (a module, or a classic
  // script's import()); a bare name or one that leads out is refused. A
  // refusal is a name of no file, which the loader fails to load with the
  // reason: an error of the normalizer itself never reaches the script.
  resolveModule(from, specifier) {
    const answer = this.ask('_talvon_module_resolve', from, specifier);
    if (answer.ok) return fromText(answer.bytes);
    return `${kRefused}can't import '${specifier}' from ${from || 'here'}: ${fromText(answer.bytes)}`;
  }

  // A module's text: a script file's, or a JSON file's value as its default
  // export.
  loadModule(path, vm) {
    if (path.startsWith(kRefused)) return { error: new Error(path.slice(kRefused.length)) };
    const answer = this.ask('_talvon_module_read', path);
    if (!answer.ok) return { error: new Error(fromText(answer.bytes)) };
    const script = [...this.contexts.values()].find((s) => s.vm === vm);
    const text = script ? this.remember(script, path, answer.bytes) : sourceText(answer.bytes);
    return this.moduleKind(path) === kJsonModule ? `export default JSON.parse(${JSON.stringify(text)});` : text;
  }

  moduleKind(path) {
    return this.withBytes([toText(path)], (at, size) => this.core._talvon_module_kind(at, size));
  }

  setMemoryLimit(bytes) {
    this.runtime.setMemoryLimit(bytes);
  }

  defineCode(source) {
    this.setUp.push(source);
  }

  defineRepeatable(source) {
    this.repeatable = source;
  }

  defineEntry(entry) {
    this.library.defineEntry(entry);
  }

  defineObject(object) {
    this.library.defineObject(object);
  }

  defineConstant(name, value) {
    this.library.defineConstant(name, value);
  }

  // repeats: {seed} on a run that repeats, else null; host: the core's
  // address of the host the script was made on, which its objects'
  // releases are given.
  open(id, gameId, repeats, host) {
    const vm = this.runtime.newContext();
    const script = { id, vm, sources: new Map(), adapter: this, host };
    this.contexts.set(id, script);
    script.stopper = this.makeStopper(vm);
    this.library.install(script);
    this.bodies.install(script);
    for (const source of this.setUp) vm.unwrapResult(vm.evalCode(source, '')).dispose();
    if (repeats) this.defineRepeatableRun(script, repeats.seed);
    const game = this.contexts.get(gameId);
    if (game) vm.setProp(vm.global, 'Game', game.exports ?? game.vm.global);
  }

  // The uncatchable error of an interrupt, made once for the world.
  makeStopper(vm) {
    this.interrupting = true;
    const result = vm.evalCode('for (;;) {}', '');
    this.interrupting = false;
    return result.error;
  }

  close(id) {
    const script = this.contexts.get(id);
    if (!script) return;
    this.contexts.delete(id);
    for (const [keptId, kept] of this.kept) {
      if (kept.script === script) this.dropFunction(keptId);
    }
    this.bodies.uninstall(script);
    this.library.uninstall(script);
    script.exports?.dispose();
    script.stopper.dispose();
    script.vm.dispose();
  }

  // Runs the file's text; 1 when its top level ran, 0 when it failed (the
  // error recorded in the core).
  load(id, pathBytes, textBytes) {
    const script = this.contexts.get(id);
    const path = fromText(pathBytes);
    const text = this.remember(script, path, textBytes);
    const module = this.moduleKind(path) === kModule;
    const result = script.vm.evalCode(text, path, { type: module ? 'module' : 'global' });
    if (!module || result.error) return this.settle(script, result, path) ? 1 : 0;
    return this.keepExports(script, result.value) ? 1 : 0;
  }

  // A main module's namespace, which the runtime calls into and a map's
  // script reaches as Game: its evaluation's promise settled by the jobs
  // it queued; false when it threw (the error recorded).
  keepExports(script, evaluated) {
    const { vm } = script;
    this.runJobs();
    const state = vm.getPromiseState(evaluated);
    if (state.notAPromise) {
      script.exports = evaluated;
      return true;
    }
    evaluated.dispose();
    if (state.type === 'rejected') {
      this.reportException(script, state.error);
      state.error.dispose();
      return false;
    }
    if (state.type === 'fulfilled') script.exports = state.value;
    return true;
  }

  remember(script, path, textBytes) {
    const text = sourceText(textBytes);
    script.sources.set(path, text.split(/\r?\n|\r/));
    return text;
  }

  // Calls the global function (for a module, the function it exports by
  // that name, else the global one); 0 when there is none of the name.
  call(id, nameBytes) {
    const script = this.contexts.get(id);
    const { vm } = script;
    const name = fromText(nameBytes);
    let fn = script.exports ? vm.getProp(script.exports, name) : vm.undefined;
    if (vm.typeof(fn) === 'undefined') fn = vm.getProp(vm.global, name);
    if (vm.typeof(fn) === 'undefined') {
      fn.dispose();
      return 0;
    }
    const result = vm.callFunction(fn, vm.global);
    fn.dispose();
    this.settle(script, result);
    return 1;
  }

  // Promise jobs until none is left; an exception of one ends its game.
  runJobs() {
    for (;;) {
      const result = this.runtime.executePendingJobs(1);
      if (result.error) {
        const script = [...this.contexts.values()].find((s) => s.vm === result.error.context);
        if (script) this.endGameWith(script, result.error);
        result.error.dispose();
        continue;
      }
      if (result.value === 0) return;
    }
  }

  // The core's due work (src/platform/DueWork.h).
  runDue() {
    this.runJobs();
    this.bodies.runDue();
  }

  untilDue() {
    return this.runtime.hasPendingJob() ? 0 : this.bodies.untilDue();
  }

  runFrame() {
    this.bodies.runFrame();
  }

  clearTimer(id, timer) {
    const script = this.contexts.get(id);
    if (script) this.bodies.clearTimer(script, timer);
  }

  cancelFrame(id, frame) {
    const script = this.contexts.get(id);
    if (script) this.bodies.cancelFrame(script, frame);
  }

  // A call the adapter makes into a script on its own (a timer, a frame, a
  // kept function): a call into it for the core, whose error ends the game.
  runAsCall(script, call) {
    if (!this.core._talvon_script_enter(script.id)) return;
    try {
      const result = call();
      if (result.error) this.reportException(script, result.error);
      (result.error ?? result.value).dispose();
    } finally {
      this.core._talvon_script_leave(script.id);
    }
  }

  endGameWith(script, error) {
    if (!this.core._talvon_script_enter(script.id)) return;
    this.reportException(script, error);
    this.core._talvon_script_leave(script.id);
  }

  callFunction(id, keptId, personBytes) {
    const kept = this.kept.get(keptId);
    const script = this.contexts.get(id);
    if (!kept || !script) return;
    const person = script.vm.newString(fromText(personBytes));
    const result = script.vm.callFunction(kept.fn, script.vm.undefined, person);
    person.dispose();
    if (result.error) this.reportException(script, result.error);
    (result.error ?? result.value).dispose();
  }

  dropFunction(keptId) {
    this.kept.get(keptId)?.fn.dispose();
    this.kept.delete(keptId);
  }

  // What the core's raw bodies read of the call running
  // (src/script/web/RawArguments.h).
  rawAccess() {
    const frame = () => this.frames[this.frames.length - 1];
    const argument = (i) => frame().args[i];
    return {
      int: (i, heap, at) => {
        const { script } = frame();
        const { vm } = script;
        const fn = vm.getProp(script.helpers, 'toInt');
        const result = vm.callFunction(fn, vm.undefined, argument(i) ?? vm.undefined);
        fn.dispose();
        if (result.error) {
          frame().exception = result.error;
          return 0;
        }
        heap[at] = vm.getNumber(result.value);
        result.value.dispose();
        return 1;
      },
      is: (i, what) => {
        const { vm } = frame().script;
        const handle = argument(i);
        const type = handle ? vm.typeof(handle) : 'undefined';
        if (what === 'function') return type === 'function' ? 1 : 0;
        if (what === 'undefined') return type === 'undefined' ? 1 : 0;
        return type === 'undefined' || (type === 'object' && vm.dump(handle) === null) ? 1 : 0;
      },
      keepFunction: (i) => {
        const id = this.nextKept++;
        this.kept.set(id, { script: frame().script, fn: argument(i).dup() });
        return id;
      },
      throwError: (type, messageBytes) => {
        frame().exception = this.newError(frame().script, type, fromText(messageBytes));
      },
      evaluate: (pathBytes, textBytes) => {
        const { script } = frame();
        const path = fromText(pathBytes);
        const result = script.vm.evalCode(this.remember(script, path, textBytes), path, { type: 'global' });
        if (result.error) {
          frame().exception = result.error;
          return 0;
        }
        frame().result = result.value;
        return 1;
      },
      returnSourceText: (textBytes) => {
        frame().result = frame().script.vm.newString(sourceText(textBytes));
      },
      adapterBody: () => (this.bodies.run(frame()) ? 1 : 0),
    };
  }

  newError(script, type, message) {
    const { vm } = script;
    const make = vm.unwrapResult(vm.evalCode(`(m) => new ${type}(m)`, ''));
    const text = vm.newString(message);
    const error = vm.unwrapResult(vm.callFunction(make, vm.undefined, text));
    make.dispose();
    text.dispose();
    return error;
  }

  // "out of memory" at the running script's line, uncatchably.
  outOfMemory(script) {
    const stack = this.library.currentStack(script);
    const top = stack.split('\n')[0] ?? '';
    const match = /^(.*)@(.*):(\d+):(\d+)$/.exec(top);
    const file = match?.[2] ?? '', line = Number(match?.[3] ?? 0);
    this.recordError(script, 'out of memory', file, line, '', stack);
    return script.stopper.dup();
  }

  printLine(line) {
    const bytes = new TextEncoder().encode(line);
    this.withBytes([bytes], (at, size) => this.core._talvon_print_line(at, size));
  }

  // Byte arrays in the core's memory for the length of fn, as (address,
  // size) pairs.
  withBytes(list, fn) {
    const blocks = list.map((bytes) => {
      const at = this.core._malloc(bytes.length + 1);
      this.core.HEAPU8.set(bytes, at);
      return [at, bytes.length];
    });
    try {
      return fn(...blocks.flat());
    } finally {
      for (const [at] of blocks) this.core._free(at);
    }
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

  // True for a result; an exception is recorded in the core and disposed.
  // `compiled` names the file whose text was just compiled, if any.
  settle(script, result, compiled = null) {
    if (!result.error) {
      result.value.dispose();
      return true;
    }
    this.reportException(script, result.error, compiled);
    result.error.dispose();
    return false;
  }

  // QuickJS's stack as the native runtime writes it, the first `skip`
  // frames left out.
  stackText(stack, skip = 0) {
    return framesOf(stack).slice(skip).map((f) => `${f.name}@${f.file}:${f.line}:${f.column}\n`).join('');
  }

  // The exception as the core records it (src/script/ScriptFailures.h); the
  // stop of a library function has been recorded already. As natively, the
  // source line is given for an error in compiling the file `compiled`.
  reportException(script, error, compiled = null) {
    const { vm } = script;
    if (this.isStopper(script, error)) return;
    const name = vm.typeof(error) === 'object' ? vm.getProp(error, 'name') : null;
    const isError = name && vm.typeof(name) === 'string';
    name?.dispose();
    const text = this.textOf(script, error);
    const message = isError ? text : `uncaught exception: ${text}`;
    let stack = '';
    if (isError) {
      const handle = vm.getProp(error, 'stack');
      stack = vm.typeof(handle) === 'string' ? vm.getString(handle) : '';
      handle.dispose();
    }
    const top = framesOf(stack)[0] ?? { file: '', line: 0 };
    const syntax = compiled !== null && top.file === compiled && /^SyntaxError/.test(message);
    const sourceLine = syntax ? script.sources.get(top.file)?.[top.line - 1] ?? '' : '';
    this.recordError(script, message, top.file, top.line, sourceLine, this.stackText(stack));
  }

  isStopper(script, error) {
    const same = this.library.helper(script, 'same', [], [error, script.stopper]);
    const stopped = script.vm.dump(same);
    same.dispose();
    return stopped;
  }

  // The error recorded on the script in the core, its texts 8-bit.
  recordError(script, message, file, line, sourceLine, stack) {
    this.withBytes([message, file, sourceLine, stack].map(toText), (m, mn, f, fn, s, sn, k, kn) =>
      this.core._talvon_script_error(script.id, m, mn, f, fn, line, s, sn, k, kn));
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

