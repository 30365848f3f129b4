// The library table served to QuickJS (src/script/web/WebLibrary.h): the
// core hands over every entry as data, and each becomes one function of
// each script's world, on its global, an object type's prototype, or an
// object on the global (console, performance). A call checks the argument
// count, converts the arguments by their kinds as the SpiderMonkey adapter
// does (src/script/LibraryAdapter.cpp), left to right in the script's own
// world (where valueOf and getters run), writes them into the core's
// argument block and runs the entry there; its result comes back as the
// native runtime makes it. Objects of the library's types carry an id the
// script can't see or forge; the core's data behind it is released when
// the object is collected or its script goes.
import { fromText, toText } from './text.js';

// library::Kind, in its order.
const Kind = Object.freeze({
  int: 0, number: 1, text: 2, textOrNull: 3, chars: 4, color: 5, bool: 6, boolOrTrue: 7, saveText: 8, saveValue: 9,
  value: 10,
});
// Call::Result, in its order.
const Result = Object.freeze({
  undefined: 0, null: 1, int31: 2, int32: 3, bool: 4, number: 5, text: 6, saveText: 7, texts: 8, object: 9,
});
// library::SaveType, in its order.
const SaveType = Object.freeze({ integer: 0, boolean: 1, number: 2, text: 3 });
// How a call ends (WebLibrary.cpp).
const Ending = Object.freeze({ continue: 0, stop: 1, outOfMemory: 2 });
const kGlobalFunction = 0;
const kGlobalObjectBase = 100;
const kArgumentBytes = 24;
const kNull = 1;
const kWide = 2;
const kSaveTypeShift = 8;
const kMinScriptInt = -(2 ** 30);
const kMaxScriptInt = 2 ** 30 - 1;

// What every world gets beside its global, out of the scripts' reach: the
// conversions by kind (each argument's value as a primitive: a number, a
// string, a boolean or null), the ids of the library's objects, and the
// registry that tells of their collection.
const kHelperSource = `(function (release) {
  "use strict";
  const toInt = (v) => {
    const r = Math.floor((typeof v === "number" ? v : +v) + 0.5);
    return r >= -2147483648 && r <= 2147483647 ? r | 0 : 0;
  };
  const text = (v) => (typeof v === "string" ? v : \`\${v}\`);
  const colour = (v) => {
    if (v === null || (typeof v !== "object" && typeof v !== "function")) return 0;
    const parts = [v.red, v.green, v.blue, v.alpha];
    const [r, g, b, a] = parts.map((part) => toInt(part) & 255);
    return (r | (g << 8) | (b << 16) | (a << 24)) >>> 0;
  };
  // A string leaves this world as UTF-8, which has no lone surrogate: one
  // that holds any goes as its UTF-16 code units instead.
  const lone = /[\ud800-\udfff]/u;
  const exact = (s) => {
    if (!lone.test(s)) return s;
    const units = new Uint16Array(s.length);
    for (let i = 0; i < s.length; ++i) units[i] = s.charCodeAt(i);
    return units.buffer;
  };
  const exactText = (v) => exact(text(v));
  const byKind = [
    toInt, (v) => +v, exactText, (v) => (v === null ? null : exactText(v)), exactText, colour, (v) => !!v,
    (v) => v === undefined || !!v, exactText,
    (v) => (typeof v === "boolean" || typeof v === "number" ? v : exactText(v)), () => undefined,
  ];
  // An object's id: a script may read it or copy it onto another object,
  // which then stands for the same data, but it can name no other.
  const idKey = Symbol("talvon object");
  const registry = new FinalizationRegistry(release);
  return {
    convert(kinds, args) {
      const out = [];
      for (let i = 0; i < kinds.length; ++i) out.push(byKind[kinds[i]](args[i]));
      return out;
    },
    toInt,
    isFunction: (v) => typeof v === "function",
    make(prototype, id) {
      const object = Object.create(prototype);
      Object.defineProperty(object, idKey, { value: id });
      registry.register(object, id);
      return object;
    },
    idKey,
    prototype(name) {
      return Object.create(Object.prototype, { [Symbol.toStringTag]: { value: name, configurable: true } });
    },
    // A function that \`new\` may call too, as older scripts do on the ones that make objects.
    constructible(fn, name, length) {
      const made = { [name]: function (...args) { return fn.apply(this, args); } }[name];
      Object.defineProperty(made, "length", { value: length });
      return made;
    },
    // As a native's property is defined: writable and configurable.
    define(target, value, name, enumerable) {
      Object.defineProperty(target, name, { value, writable: true, enumerable, configurable: true });
    },
    // The string of UTF-16 code units, as exact() sent one.
    fromUnits: (buffer) => {
      const units = new Uint16Array(buffer);
      let out = "";
      for (let i = 0; i < units.length; i += 8192) out += String.fromCharCode(...units.subarray(i, i + 8192));
      return out;
    },
    stack: () => new Error().stack,
    same: (a, b) => a === b,
    text: (v) => String(v),
  };
})`;

// A primitive's conversion by the kind, as the world's own helpers make it:
// {value}, or null for one this leaves to them (a colour of a primitive
// is transparent black, which they give too).
function convertPrimitive(kind, value) {
  const text = () => String(value === undefined ? 'undefined' : value);
  switch (kind) {
    case Kind.int: {
      const r = Math.floor(+value + 0.5);
      return { value: r >= -2147483648 && r <= 2147483647 ? r | 0 : 0 };
    }
    case Kind.number:
      return { value: +value };
    case Kind.text:
    case Kind.textOrNull:
    case Kind.chars:
    case Kind.saveText:
      return { value: text() };
    case Kind.color:
      return { value: 0 };
    case Kind.bool:
      return { value: !!value };
    case Kind.boolOrTrue:
      return { value: value === undefined || !!value };
    case Kind.saveValue:
      return { value: typeof value === 'boolean' || typeof value === 'number' ? value : text() };
    default:
      return null;
  }
}

// A string as 8-bit bytes where every code unit is one, else UTF-8 with each
// lone surrogate as its own three bytes: save text (ValueToSaveText).
function saveText(string) {
  if (!/[^\u0000-\u00ff]/.test(string)) return { bytes: Uint8Array.from(string, (c) => c.charCodeAt(0)), wide: false };
  const bytes = [];
  for (let i = 0; i < string.length; ++i) {
    let c = string.charCodeAt(i);
    const next = string.charCodeAt(i + 1);
    if (c >= 0xd800 && c < 0xdc00 && next >= 0xdc00 && next < 0xe000) {
      c = 0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00);
      ++i;
    }
    if (c < 0x80) bytes.push(c);
    else if (c < 0x800) bytes.push(0xc0 | (c >> 6), 0x80 | (c & 63));
    else if (c < 0x10000) bytes.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
    else bytes.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 63), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
  }
  return { bytes: Uint8Array.from(bytes), wide: true };
}

// Save text back: UTF-8 (a surrogate's three bytes read as that surrogate),
// each byte that is no character U+FFFD (SaveTextToValue).
function fromSaveText(bytes) {
  let out = '';
  for (let i = 0; i < bytes.length; ) {
    const lead = bytes[i++];
    const extra = lead < 0x80 ? 0 : lead >= 0xc2 && lead < 0xe0 ? 1 : lead >= 0xe0 && lead < 0xf0 ? 2
      : lead >= 0xf0 && lead < 0xf5 ? 3 : -1;
    let c = extra === 0 ? lead : lead & (0x3f >> extra);
    let ok = extra >= 0 && bytes.length - i >= extra;
    for (let k = 0; ok && k < extra; ++k) {
      const next = bytes[i + k];
      if ((next & 0xc0) !== 0x80) ok = false;
      c = (c << 6) | (next & 0x3f);
    }
    ok = ok && !((lead >= 0xe0 && lead < 0xf0 && c < 0x800) || (lead >= 0xf0 && c < 0x10000) || c > 0x10ffff);
    if (!ok) {
      out += '\ufffd';
      continue;
    }
    i += extra;
    out += String.fromCodePoint(c);
  }
  return out;
}

// The characters of a kChars argument as the engine would hold them:
// Latin-1 when every one is at most 255, else UTF-16.
function charsOf(string) {
  if (!/[^\u0000-\u00ff]/.test(string)) return { bytes: Uint8Array.from(string, (c) => c.charCodeAt(0)), wide: false };
  const units = new Uint16Array(string.length);
  for (let i = 0; i < string.length; ++i) units[i] = string.charCodeAt(i);
  return { bytes: new Uint8Array(units.buffer), wide: true, count: string.length };
}

export class Library {
  constructor(core) {
    this.core = core;
    this.entries = []; // in the core's numbering
    this.holders = new Map(); // holder → {name, enumerable}
    this.constants = [];
    this.objects = new Map(); // id → {script, type, data}
    this.nextObject = 1;
  }

  defineEntry(entry) {
    this.entries.push(entry);
  }

  defineObject(object) {
    this.holders.set(object.holder, object);
  }

  defineConstant(name, value) {
    this.constants.push([name, value]);
  }

  // The table in a script's new world: its helpers kept beside it.
  install(script) {
    const { vm } = script;
    const release = vm.newFunction('release', (id) => {
      this.release(vm.getNumber(id));
    });
    const make = vm.unwrapResult(vm.evalCode(kHelperSource, ''));
    script.helpers = vm.unwrapResult(vm.callFunction(make, vm.undefined, release));
    script.idKey = vm.getProp(script.helpers, 'idKey');
    script.kinds = new Map(); // entry → its kinds as an array of the world, for convert()
    make.dispose();
    release.dispose();
    script.prototypes = new Map();
    const objects = new Map();
    for (const [holder, object] of this.holders) {
      if (holder >= kGlobalObjectBase) {
        const made = vm.newObject();
        this.define(script, vm.global, object.name, made, false);
        objects.set(holder, made);
      } else {
        script.prototypes.set(holder, this.helper(script, 'prototype', [vm.newString(object.name)]));
      }
    }
    this.entries.forEach((entry, index) => {
      const fn = this.makeFunction(script, entry, index);
      const holder = entry.holder === kGlobalFunction ? vm.global
        : objects.get(entry.holder) ?? script.prototypes.get(entry.holder);
      this.define(script, holder, entry.name, fn, entry.holder !== kGlobalFunction && this.holders.get(entry.holder).enumerable);
      fn.dispose();
    });
    for (const object of objects.values()) object.dispose();
    for (const [name, value] of this.constants) {
      const handle = vm.newNumber(value);
      vm.setProp(vm.global, name, handle);
      handle.dispose();
    }
  }

  uninstall(script) {
    for (const [id, object] of this.objects) {
      if (object.script === script) this.release(id);
    }
    for (const prototype of script.prototypes.values()) prototype.dispose();
    for (const kinds of script.kinds.values()) kinds.dispose();
    script.idKey.dispose();
    script.helpers.dispose();
  }

  define(script, target, name, value, enumerable) {
    const { vm } = script;
    this.helper(script, 'define', [vm.newString(name), enumerable ? vm.true : vm.false], [target, value]).dispose();
  }

  // helpers.name(...borrowed, ...made): the result's handle; the handles
  // made for the call are disposed. Throws where the helper threw.
  helper(script, name, made = [], borrowed = []) {
    const { vm } = script;
    const fn = vm.getProp(script.helpers, name);
    const result = vm.callFunction(fn, vm.undefined, ...borrowed, ...made);
    fn.dispose();
    for (const handle of made) handle.dispose();
    return vm.unwrapResult(result);
  }

  makeFunction(script, entry, index) {
    const { vm } = script;
    const adapter = this;
    const fn = vm.newFunction(entry.name, function (...args) {
      return adapter.call(script, entry, index, this, args);
    });
    const length = vm.newNumber(entry.arity);
    vm.defineProp(fn, 'length', { value: length, configurable: true });
    length.dispose();
    if (!entry.constructible) return fn;
    const made = this.helper(script, 'constructible', [vm.newString(entry.name), vm.newNumber(entry.arity)], [fn]);
    fn.dispose();
    return made;
  }

  // One call of the entry from the script: {value}, {error}, or a handle.
  call(script, entry, index, self, args) {
    const { vm } = script;
    const adapter = script.adapter;
    if (args.length < entry.required) {
      const stack = this.currentStack(script);
      adapter.withBytes([toText(stack)], (at, size) => this.core._talvon_library_refuse(script.id, index, at, size));
      return { error: script.stopper.dup() };
    }
    const converted = this.convert(script, entry, args);
    if (converted?.error) return converted;
    let receiver = 0;
    if (this.holders.has(entry.holder) && entry.holder < kGlobalObjectBase) {
      const object = this.objects.get(this.idOf(script, self));
      if (object && object.type === entry.holder) receiver = object.data;
    }
    const frame = { script, entry, args, self, result: null, exception: null };
    adapter.frames.push(frame);
    let ending;
    try {
      ending = this.core._talvon_library_call(script.id, index, receiver, args.length);
    } finally {
      adapter.frames.pop();
    }
    if (frame.exception) return { error: frame.exception };
    if (ending === Ending.outOfMemory) return { error: adapter.outOfMemory(script) };
    if (ending !== Ending.continue) {
      frame.result?.dispose();
      return { error: script.stopper.dup() };
    }
    return frame.result ?? this.result(script);
  }

  currentStack(script) {
    const stack = this.helper(script, 'stack');
    const text = script.vm.getString(stack);
    stack.dispose();
    return script.adapter.stackText(text, 1);
  }

  // The arguments converted by their kinds and written into the core's
  // block; {error} when a conversion threw. Primitives convert here, as
  // their conversions run no script code; a call with any other value
  // converts in the script's world, left to right.
  convert(script, entry, args) {
    const values = this.convertPrimitives(script, entry, args) ?? this.convertInWorld(script, entry, args);
    if (values.error) return values;
    this.writeArguments(values);
    return null;
  }

  // The values, or null where one is not a primitive this converts.
  convertPrimitives(script, entry, args) {
    const { vm } = script;
    const values = [];
    for (let i = 0; i < entry.kinds.length; ++i) {
      const kind = entry.kinds[i];
      if (kind === Kind.value) {
        values.push({ kind, value: undefined });
        continue;
      }
      const type = args[i] === undefined ? 'undefined' : vm.typeof(args[i]);
      let value;
      if (type === 'number' || type === 'boolean') value = vm.getNumber(args[i]);
      else if (type === 'string') value = vm.getString(args[i]);
      else if (type !== 'undefined') return null;
      // A lone surrogate does not survive the way out of the world as UTF-8.
      if (type === 'string' && value.includes('\ufffd')) return null;
      const converted = convertPrimitive(kind, type === 'boolean' ? value !== 0 : value);
      if (converted === null) return null;
      values.push({ kind, value: converted.value });
    }
    return values;
  }

  // The conversions made in the script's world by the helpers' convert().
  convertInWorld(script, entry, args) {
    const { vm } = script;
    let kinds = script.kinds.get(entry);
    if (!kinds) {
      kinds = vm.newArray();
      entry.kinds.forEach((kind, i) => {
        const handle = vm.newNumber(kind);
        vm.setProp(kinds, i, handle);
        handle.dispose();
      });
      script.kinds.set(entry, kinds);
    }
    const list = vm.newArray();
    args.forEach((arg, i) => vm.setProp(list, i, arg));
    const fn = vm.getProp(script.helpers, 'convert');
    const result = vm.callFunction(fn, vm.undefined, kinds, list);
    for (const handle of [fn, list]) handle.dispose();
    if (result.error) return result;
    const values = entry.kinds.map((kind, i) => {
      const handle = vm.getProp(result.value, i);
      const type = vm.typeof(handle);
      const value = type === 'number' ? vm.getNumber(handle) : type === 'string' ? vm.getString(handle)
        : type === 'boolean' ? vm.dump(handle) : type === 'object' ? this.unitsOf(vm, handle) : null;
      handle.dispose();
      return { kind, value };
    });
    result.value.dispose();
    return values;
  }

  // A string sent as its code units (the helpers' exact()); null for null.
  unitsOf(vm, handle) {
    if (vm.dump(handle) === null) return null;
    const bytes = vm.getArrayBuffer(handle).consume((buffer) => buffer.value.slice());
    const units = new Uint16Array(bytes.buffer, 0, bytes.length >> 1);
    let out = '';
    for (let i = 0; i < units.length; i += 8192) out += String.fromCharCode(...units.subarray(i, i + 8192));
    return out;
  }

  // A new string of the script's world, exactly the string given (one with
  // a lone surrogate goes as its code units).
  newString(script, string) {
    const { vm } = script;
    if (!/[\ud800-\udfff]/u.test(string)) return vm.newString(string);
    const units = new Uint16Array(string.length);
    for (let i = 0; i < string.length; ++i) units[i] = string.charCodeAt(i);
    return this.helper(script, 'fromUnits', [vm.newArrayBuffer(units.buffer)]);
  }

  writeArguments(values) {
    const core = this.core;
    const encoded = values.map(({ kind, value }) => this.encode(kind, value));
    const total = encoded.reduce((sum, e) => sum + (e.bytes?.length ?? 0), 0);
    const text = total ? core._talvon_library_text(total) : 0;
    const block = this.block ??= core._talvon_library_arguments();
    let at = text;
    encoded.forEach((e, i) => {
      const base = block + i * kArgumentBytes;
      core.HEAPF64[base >> 3] = e.number ?? 0;
      core.HEAP32[(base + 8) >> 2] = e.flags ?? 0;
      core.HEAP32[(base + 12) >> 2] = e.size ?? e.bytes?.length ?? 0;
      core.HEAP32[(base + 16) >> 2] = e.bytes ? at : 0;
      if (e.bytes) {
        core.HEAPU8.set(e.bytes, at);
        at += e.bytes.length;
      }
    });
  }

  encode(kind, value) {
    switch (kind) {
      case Kind.text:
      case Kind.textOrNull:
        return value === null ? { flags: kNull } : { bytes: toText(value) };
      case Kind.chars: {
        const chars = charsOf(value);
        return { bytes: chars.bytes, flags: chars.wide ? kWide : 0, size: chars.count ?? chars.bytes.length };
      }
      case Kind.bool:
      case Kind.boolOrTrue:
        return { number: value ? 1 : 0 };
      case Kind.saveText: {
        const text = saveText(value);
        return { bytes: text.bytes, flags: text.wide ? kWide : 0 };
      }
      case Kind.saveValue:
        return this.encodeSaveValue(value);
      case Kind.value:
        return {};
      default:
        return { number: value };
    }
  }

  encodeSaveValue(value) {
    if (typeof value === 'boolean') return { number: value ? 1 : 0, flags: SaveType.boolean << kSaveTypeShift };
    if (typeof value === 'number') {
      const integer = Number.isInteger(value) && !Object.is(value, -0) && value >= kMinScriptInt &&
        value <= kMaxScriptInt;
      return { number: value, flags: (integer ? SaveType.integer : SaveType.number) << kSaveTypeShift };
    }
    const text = saveText(value);
    return { bytes: text.bytes, flags: (SaveType.text << kSaveTypeShift) | (text.wide ? kWide : 0) };
  }

  // The core's result block as a value of the script's world.
  result(script) {
    const { vm } = script;
    const core = this.core;
    const at = core._talvon_library_result();
    const kind = core.HEAP32[at >> 2];
    const number = core.HEAPF64[(at + 8) >> 3];
    const bytes = (pointer, size) => core.HEAPU8.slice(pointer, pointer + size);
    const text = () => bytes(core.HEAP32[(at + 16) >> 2], core.HEAP32[(at + 20) >> 2]);
    switch (kind) {
      case Result.null:
        return vm.null;
      case Result.int31:
        return vm.newNumber((number << 1) >> 1);
      case Result.int32:
      case Result.number:
        return vm.newNumber(number);
      case Result.bool:
        return number ? vm.true : vm.false;
      case Result.text:
        return vm.newString(fromText(text()));
      case Result.saveText:
        return core.HEAP32[(at + 4) >> 2] ? this.newString(script, fromSaveText(text())) : vm.newString(fromText(text()));
      case Result.texts: {
        const list = vm.newArray();
        const count = core.HEAP32[(at + 24) >> 2], texts = core.HEAP32[(at + 28) >> 2];
        for (let i = 0; i < count; ++i) {
          const item = vm.newString(fromText(bytes(core.HEAP32[(texts + 8 * i) >> 2], core.HEAP32[(texts + 8 * i + 4) >> 2])));
          vm.setProp(list, i, item);
          item.dispose();
        }
        return list;
      }
      case Result.object:
        return this.newObject(script, core.HEAP32[(at + 36) >> 2], core.HEAP32[(at + 32) >> 2]);
      default:
        return vm.undefined;
    }
  }

  // A new object of the type over the core's data, which it owns.
  newObject(script, type, data) {
    const id = this.nextObject++;
    this.objects.set(id, { script, type, data });
    return this.helper(script, 'make', [script.vm.newNumber(id)], [script.prototypes.get(type)]);
  }

  // The id of the library's object; 0 for any other value.
  idOf(script, handle) {
    const { vm } = script;
    if (vm.typeof(handle) !== 'object') return 0;
    let id;
    try {
      id = vm.getProp(handle, script.idKey);
    } catch {
      return 0; // null
    }
    const value = vm.typeof(id) === 'number' ? vm.getNumber(id) : 0;
    id.dispose();
    return value;
  }

  release(id) {
    const object = this.objects.get(id);
    if (!object) return;
    this.objects.delete(id);
    this.core._talvon_library_release(object.type, object.data, object.script.host);
  }
}

