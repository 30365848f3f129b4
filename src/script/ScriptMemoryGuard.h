// Decides when a running script holds so much memory that it must stop with
// "out of memory", checked from the engine's interrupt at every watchdog
// tick, so that a script that keeps everything it makes ends within moments
// of passing a limit rather than at a garbage collection that may come much
// later (as the heap grows, collections come further and further apart).
//
// Three figures, each judged after a full collection (garbage must not count):
// - what the running script itself holds: its objects and strings with their
//   contents (JS::AddSizeOfTab over its compartment), above kScriptHeldBytes.
//   Measuring walks the script's heap, so it is done only once the process's
//   malloc heap has grown by kMeasureStepBytes since the last measurement,
//   and only after kMeasurePause times as long as the last walk took: the
//   guard never takes more than a small part of the script's time;
// - the engine's GC heap, shared by every script, above kScriptHeapGuardBytes
//   (near its hard cap every allocation would run a full collection);
// - the process's malloc heap above kScriptMallocGuardBytes, the last resort
//   for native memory a script holds through objects (surfaces, images).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

struct JSContext;

namespace talvon {

constexpr size_t kScriptHeldBytes = size_t{32} << 20;
constexpr uint32_t kScriptHeapGuardBytes = 96u << 20;
constexpr size_t kScriptMallocGuardBytes = size_t{1} << 30;
constexpr size_t kMeasureStepBytes = size_t{4} << 20;
constexpr int kMeasurePause = 10;

// Bytes in use in the process's malloc heap.
size_t MallocBytesInUse();

// What the script running on cx holds (0 outside any script).
size_t ScriptHeldBytes(JSContext* cx);

class ScriptMemoryGuard {
 public:
  // At a watchdog tick, inside the running script: true if it must stop.
  bool Exceeded(JSContext* cx);

 private:
  using Clock = std::chrono::steady_clock;

  bool OverLimits(JSContext* cx, size_t mallocBytes, bool measureHeld);
  bool HeldTooMuch(JSContext* cx);

  size_t measuredAtMalloc_ = 0;  // malloc heap at the last measurement
  Clock::time_point nextMeasure_{};
};

}  // namespace talvon
