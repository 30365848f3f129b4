// The page's input for the game's worker, in shared memory: a ring of
// events, each the host layer's Event (src/platform/host/Window.h: type,
// code, x, y), which the page writes and wakes the worker for, and the
// gamepads' steering, which the page keeps up to date. The worker's waits
// (a delay, the frame pacing, a wait for a key) sleep in Atomics.wait on the
// ring's write count, so that an event ends them at once
// (src/platform/host/web/Window.cpp).

// host::EventType, in its order.
export const EventType = Object.freeze({
  none: 0,
  paint: 1,
  keyDown: 2,
  keyUp: 3,
  sysKeyDown: 4,
  sysKeyUp: 5,
  mouseMove: 6,
  buttonDown: 7,
  buttonUp: 8,
  musicEnded: 9,
  gamepadsChanged: 10,
});

const kWritten = 0; // events written, counting on past 2^31 as wrapping ints do
const kTaken = 1; // events the worker has taken
const kSleep = 2; // never changed: a plain sleep waits on it
const kPadCount = 3;
const kPads = 4; // each pad: d-pad x, d-pad y, stick x, stick y
export const kMaxPads = 4;
const kPadInts = 4;
const kEvents = kPads + kMaxPads * kPadInts;
const kEventInts = 4;
const kCapacity = 512; // a power of two: indices wrap with it

export class EventRing {
  // A new ring, for the page; the worker makes its own over the buffer.
  static create() {
    return new EventRing(new SharedArrayBuffer((kEvents + kCapacity * kEventInts) * 4));
  }

  constructor(buffer) {
    this.buffer = buffer;
    this.cells = new Int32Array(buffer);
  }

  // The page's side. An event that finds the ring full (a worker that no
  // longer reads) is dropped; false then.
  write(type, code = 0, x = 0, y = 0) {
    const cells = this.cells;
    const written = Atomics.load(cells, kWritten);
    if (((written - Atomics.load(cells, kTaken)) | 0) >= kCapacity) return false;
    const at = kEvents + (written & (kCapacity - 1)) * kEventInts;
    cells[at] = type;
    cells[at + 1] = code;
    cells[at + 2] = x;
    cells[at + 3] = y;
    Atomics.store(cells, kWritten, (written + 1) | 0);
    Atomics.notify(cells, kWritten);
    return true;
  }

  // Each pad's [dpadX, dpadY, stickX, stickY], at most kMaxPads.
  setPads(pads) {
    const count = Math.min(pads.length, kMaxPads);
    for (let i = 0; i < count; ++i) {
      for (let k = 0; k < kPadInts; ++k) Atomics.store(this.cells, kPads + i * kPadInts + k, pads[i][k] | 0);
    }
    Atomics.store(this.cells, kPadCount, count);
  }

  // The worker's side.
  pending() {
    return (Atomics.load(this.cells, kWritten) - Atomics.load(this.cells, kTaken)) | 0;
  }

  // The next event into heap (an Int32Array) at index `at`; false if none.
  take(heap, at) {
    const cells = this.cells;
    const taken = Atomics.load(cells, kTaken);
    if (Atomics.load(cells, kWritten) === taken) return false;
    const from = kEvents + (taken & (kCapacity - 1)) * kEventInts;
    for (let i = 0; i < kEventInts; ++i) heap[at + i] = cells[from + i];
    Atomics.store(cells, kTaken, (taken + 1) | 0);
    return true;
  }

  // Waits up to ms for an event, returning at once when one is pending.
  wait(ms) {
    const written = Atomics.load(this.cells, kWritten);
    if (written !== Atomics.load(this.cells, kTaken) || ms <= 0) return;
    Atomics.wait(this.cells, kWritten, written, ms);
  }

  sleep(ms) {
    if (ms > 0) Atomics.wait(this.cells, kSleep, 0, ms);
  }

  // The pads into heap at `at`, at most max; how many.
  readPads(heap, at, max) {
    const count = Math.min(Atomics.load(this.cells, kPadCount), max);
    for (let i = 0; i < count * kPadInts; ++i) heap[at + i] = Atomics.load(this.cells, kPads + i);
    return count;
  }
}
