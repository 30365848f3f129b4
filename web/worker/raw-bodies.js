// The raw entries' bodies that are script code only, the web adapter's own
// (src/script/web/RawBodies.cpp hands them over): setTimeout, setInterval,
// queueMicrotask, requestAnimationFrame, console's methods, atob, btoa and
// structuredClone, with what they schedule. Timers run on the game's clock
// (host::GetTime) at the core's due-work points, as natively
// (src/script/ScriptTimers.cpp, ScriptFrames.cpp): in the order of their due
// times, then of their scheduling, each followed by the promise jobs it
// queued; an interval that missed a whole period goes on a period from now.

// The longest delay a timer takes; a longer one waits 1 ms, as in Node.
const kMaxDelayMs = 2147483647;
const kMaxLineBytes = 64 * 1024;

// What the bodies run in the script's world.
const kBodySource = `(function () {
  "use strict";
  const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const invalid = (what) => new DOMExceptionLike("InvalidCharacterError", what);
  function DOMExceptionLike(name, message) {
    const error = new Error(message);
    error.name = name;
    return error;
  }
  return {
    delay(value) {
      const ms = Math.trunc(+value);
      return ms >= 1 && ms <= ${kMaxDelayMs} ? ms : 1;
    },
    microtask(fn, report) {
      Promise.resolve().then(() => {
        try {
          fn();
        } catch (error) {
          report(error);
        }
      });
    },
    // The values of a console call, as the native console writes them.
    line(...values) {
      const parts = values.map((value) => {
        if (typeof value === "symbol") return "Symbol(" + (value.description ?? "") + ")";
        if (value !== null && typeof value === "object" && !(value instanceof Error)) {
          try {
            const json = JSON.stringify(value);
            if (json !== undefined) return json;
          } catch {
            // a cycle: its string form instead
          }
        }
        return String(value);
      });
      return parts.join(" ").replace(/\\n/g, "\\\\n");
    },
    btoa(value) {
      const text = String(value);
      let out = "";
      for (let i = 0; i < text.length; i += 3) {
        const codes = [text.charCodeAt(i), text.charCodeAt(i + 1), text.charCodeAt(i + 2)];
        for (const code of codes) if (code > 255) throw invalid("btoa: the string holds a character outside Latin-1");
        const [a, b, c] = codes;
        out += digits[a >> 2] + digits[((a & 3) << 4) | (b >> 4 || 0)];
        out += Number.isNaN(b) ? "=" : digits[((b & 15) << 2) | (c >> 6 || 0)];
        out += Number.isNaN(c) ? "=" : digits[c & 63];
      }
      return out;
    },
    atob(value) {
      let text = String(value).replace(/[\\t\\n\\f\\r ]/g, "");
      if (text.length % 4 === 0) text = text.replace(/==?$/, "");
      if (text.length % 4 === 1 || /[^A-Za-z0-9+/]/.test(text)) throw invalid("atob: the string is not valid base64");
      let out = "", bits = 0, count = 0;
      for (const char of text) {
        bits = (bits << 6) | digits.indexOf(char);
        count += 6;
        if (count >= 8) {
          count -= 8;
          out += String.fromCharCode((bits >> count) & 255);
        }
      }
      return out;
    },
    structuredClone(value) {
      const seen = new Map();
      const clone = (v) => {
        if (v === null || (typeof v !== "object" && typeof v !== "function" && typeof v !== "symbol")) return v;
        if (typeof v === "function" || typeof v === "symbol") {
          throw DOMExceptionLike("DataCloneError", "structuredClone: " + String(typeof v) + " could not be cloned");
        }
        if (seen.has(v)) return seen.get(v);
        let out;
        if (Array.isArray(v)) out = [];
        else if (v instanceof Date) out = new Date(v.getTime());
        else if (v instanceof RegExp) out = new RegExp(v.source, v.flags);
        else if (v instanceof ArrayBuffer) out = v.slice(0);
        else if (ArrayBuffer.isView(v)) out = new v.constructor(v);
        else if (v instanceof Map) out = new Map();
        else if (v instanceof Set) out = new Set();
        else if (v instanceof Error) out = new (globalThis[v.name] ?? Error)(v.message);
        else out = {};
        seen.set(v, out);
        if (v instanceof Map) for (const [k, item] of v) out.set(clone(k), clone(item));
        else if (v instanceof Set) for (const item of v) out.add(clone(item));
        else if (!(v instanceof Date || v instanceof RegExp || v instanceof ArrayBuffer || ArrayBuffer.isView(v))) {
          for (const key of Object.keys(v)) out[key] = clone(v[key]);
        }
        return out;
      };
      return clone(value);
    },
  };
})`;

export class RawBodies {
  constructor(adapter) {
    this.adapter = adapter;
    this.timers = new Map(); // id → {script, repeats, interval, due, order, call: [handles]}
    this.nextTimer = 1;
    this.nextOrder = 0;
    this.frames = new Map(); // id → {script, fn}
    this.nextFrame = 1;
    this.runningFrames = false;
    this.clock = { started: false, last: 0, now: 0 };
    this.bodies = {
      setTimeout: (frame) => this.setTimer(frame, false),
      setInterval: (frame) => this.setTimer(frame, true),
      requestAnimationFrame: (frame) => this.requestFrame(frame),
      queueMicrotask: (frame) => this.queueMicrotask(frame),
      atob: (frame) => this.helper(frame, 'atob', frame.args.slice(0, 1)),
      btoa: (frame) => this.helper(frame, 'btoa', frame.args.slice(0, 1)),
      structuredClone: (frame) => this.helper(frame, 'structuredClone', frame.args.slice(0, 1)),
      log: (frame) => this.console(frame),
      info: (frame) => this.console(frame),
      warn: (frame) => this.console(frame),
      error: (frame) => this.console(frame),
      debug: (frame) => this.console(frame),
    };
  }

  install(script) {
    script.bodies = script.vm.unwrapResult(script.vm.evalCode(kBodySource, ''))
      .consume((make) => script.vm.unwrapResult(script.vm.callFunction(make, script.vm.undefined)));
  }

  uninstall(script) {
    for (const [id, timer] of this.timers) if (timer.script === script) this.dropTimer(id);
    for (const [id, request] of this.frames) {
      if (request.script === script) {
        request.fn.dispose();
        this.frames.delete(id);
      }
    }
    script.bodies.dispose();
  }

  // Runs the body of the frame's entry: true with its result kept on the
  // frame, false with its exception there.
  run(frame) {
    const result = this.bodies[frame.entry.name](frame);
    if (result.error) {
      frame.exception = result.error;
      return false;
    }
    frame.result = result.value;
    return true;
  }

  // bodies.name(...args) in the frame's script: {value} or {error}.
  helper(frame, name, args) {
    const { vm } = frame.script;
    const fn = vm.getProp(frame.script.bodies, name);
    const result = vm.callFunction(fn, vm.undefined, ...args);
    fn.dispose();
    return result;
  }

  isFunction(frame, handle) {
    return handle !== undefined && frame.script.vm.typeof(handle) === 'function';
  }

  typeError(frame, message) {
    return { error: this.adapter.newError(frame.script, 'TypeError', message) };
  }

  // The first argument, a function; else the entry's TypeError.
  callbackOf(frame) {
    if (this.isFunction(frame, frame.args[0])) return null;
    return this.typeError(frame, `${frame.entry.name}: the first argument must be a function`);
  }

  // Milliseconds of the game's clock, never stepping back (ScriptTimers::Now).
  now() {
    const clock = this.adapter.core._talvon_clock() >>> 0;
    const step = this.clock.started ? (clock - this.clock.last) | 0 : 0;
    if (step > 0) this.clock.now += step;
    this.clock.started = true;
    this.clock.last = clock;
    return this.clock.now;
  }

  setTimer(frame, repeats) {
    const refused = this.callbackOf(frame);
    if (refused) return refused;
    const { vm } = frame.script;
    const delayed = this.helper(frame, 'delay', [frame.args[1] ?? vm.undefined]);
    if (delayed.error) return delayed;
    const delay = vm.getNumber(delayed.value);
    delayed.value.dispose();
    const id = this.nextTimer++;
    const call = frame.args.filter((_, i) => i !== 1).map((handle) => handle.dup());
    this.timers.set(id, { script: frame.script, repeats, interval: delay, call });
    this.schedule(id, this.now() + delay);
    return { value: vm.newNumber(id) };
  }

  schedule(id, due) {
    Object.assign(this.timers.get(id), { due, order: this.nextOrder++ });
  }

  clearTimer(script, id) {
    if (this.timers.get(id)?.script === script) this.dropTimer(id);
  }

  dropTimer(id) {
    for (const handle of this.timers.get(id).call) handle.dispose();
    this.timers.delete(id);
  }

  // The timer due first that was scheduled before this run began.
  takeDue(now, beforeOrder) {
    let found = null;
    for (const [id, timer] of this.timers) {
      if (timer.due > now || timer.order >= beforeOrder) continue;
      if (!found || timer.due < found[1].due || (timer.due === found[1].due && timer.order < found[1].order)) {
        found = [id, timer];
      }
    }
    return found;
  }

  runDue() {
    const now = this.now();
    const beforeOrder = this.nextOrder;
    for (let due = this.takeDue(now, beforeOrder); due; due = this.takeDue(now, beforeOrder)) {
      this.fire(...due);
      this.adapter.runJobs();
    }
  }

  fire(id, timer) {
    const previousDue = timer.due;
    timer.order = Infinity; // taken: not due again until scheduled
    const [fn, ...args] = timer.call.map((handle) => handle.dup());
    if (!timer.repeats) this.dropTimer(id);
    this.adapter.runAsCall(timer.script, () => timer.script.vm.callFunction(fn, timer.script.vm.undefined, ...args));
    for (const handle of [fn, ...args]) handle.dispose();
    if (!timer.repeats || !this.timers.has(id)) return;
    const now = this.now();
    const next = previousDue + timer.interval;
    this.schedule(id, next > now ? next : now + timer.interval);
  }

  // Milliseconds until the next timer falls due: 0 when one is due, -1 for none.
  untilDue() {
    let first = Infinity;
    for (const timer of this.timers.values()) if (timer.order !== Infinity) first = Math.min(first, timer.due);
    if (first === Infinity) return -1;
    return Math.max(0, first - this.now());
  }

  requestFrame(frame) {
    const refused = this.callbackOf(frame);
    if (refused) return refused;
    const id = this.nextFrame++;
    this.frames.set(id, { script: frame.script, fn: frame.args[0].dup() });
    return { value: frame.script.vm.newNumber(id) };
  }

  cancelFrame(script, id) {
    const request = this.frames.get(id);
    if (request?.script !== script) return;
    request.fn.dispose();
    this.frames.delete(id);
  }

  // A new frame: the callbacks requested before it, one at a time, since one
  // may cancel those after it; each gets its script's performance.now().
  runFrame() {
    if (this.runningFrames) return;
    this.runningFrames = true;
    const frameStart = this.nextFrame;
    for (let next = this.frames.keys().next(); !next.done && next.value < frameStart; next = this.frames.keys().next()) {
      const { script, fn } = this.frames.get(next.value);
      this.frames.delete(next.value);
      const now = script.vm.newNumber(this.adapter.core._talvon_script_now(script.id));
      this.adapter.runAsCall(script, () => script.vm.callFunction(fn, script.vm.undefined, now));
      now.dispose();
      fn.dispose();
      this.adapter.runJobs();
    }
    this.runningFrames = false;
  }

  queueMicrotask(frame) {
    const refused = this.callbackOf(frame);
    if (refused) return refused;
    const { vm } = frame.script;
    const report = vm.newFunction('report', (error) => {
      this.adapter.endGameWith(frame.script, error);
    });
    const result = this.helper(frame, 'microtask', [frame.args[0], report]);
    report.dispose();
    if (result.error) return result;
    result.value.dispose();
    return { value: vm.undefined };
  }

  // One line on standard error; what passes 64 KiB is counted, not written.
  console(frame) {
    const result = this.helper(frame, 'line', frame.args);
    if (result.error) return result;
    let line = frame.script.vm.getString(result.value);
    result.value.dispose();
    const bytes = new TextEncoder().encode(line);
    if (bytes.length > kMaxLineBytes) {
      const kept = new TextDecoder().decode(bytes.subarray(0, kMaxLineBytes)).replace(/\uFFFD$/, '');
      line = `${kept} ... (${line.length - kept.length} more characters)`;
    }
    this.adapter.printLine(`${line}\n`);
    return { value: frame.script.vm.undefined };
  }
}
