// The memory every script together may hold, judged where memory is taken so
// that the same script always passes or always fails:
// - the engine's GC heap (objects, strings, shapes) is capped by the engine
//   itself (JSGC_MAX_BYTES): an allocation past the limit, after a last full
//   collection, fails with "out of memory";
// - native memory that script objects own (surfaces, images, files) is
//   counted with the GC heap against the same limit when an object takes it
//   (ScriptMemoryGuard::Reserve);
// - the process's malloc heap, which also holds the contents of strings and
//   arrays, is the last line: checked at every watchdog tick and after a full
//   collection, past the same limit (at least the default one) the running
//   script stops.
//
// The collector runs incrementally, in slices of kGcSliceBudgetMs, and does
// its slices while the runtime waits between frames (CollectWhileIdle), so a
// game holding a large heap does not stop for whole collections.
#pragma once

#include <cstddef>
#include <cstdint>

struct JSContext;

namespace talvon {

// Real games hold far less; 1 GiB leaves room for large data a game loads.
constexpr size_t kDefaultScriptHeapBytes = size_t{1} << 30;
// The engine's limit is a 32-bit count of bytes.
constexpr size_t kMinScriptHeapBytes = size_t{64} << 20;
constexpr size_t kMaxScriptHeapBytes = (size_t{4} << 30) - (size_t{1} << 20);
constexpr uint32_t kGcSliceBudgetMs = 2;

// Bytes in use in the process's malloc heap.
size_t MallocBytesInUse();

// Collection work that fits in the milliseconds a wait has: the young
// generation once it is filling, and slices of a collection under way,
// ending well within them.
void CollectWhileIdle(JSContext* cx, uint32_t ms);

// The limit of one script engine and the native memory counted against it.
class ScriptMemoryGuard {
 public:
  // The limit, held to kMinScriptHeapBytes..kMaxScriptHeapBytes.
  explicit ScriptMemoryGuard(size_t limit);

  // It applies at once to a configured engine, else when it is configured.
  void SetLimit(size_t bytes);
  size_t Limit() const { return limit_; }

  // The engine's collector parameters: the limit and incremental collection.
  // False if the engine did not take them.
  bool Configure(JSContext* cx);

  // Native memory a new script object takes: true when the GC heap and the
  // native memory of every object, with these bytes, stay inside the limit
  // (after a full collection if need be); they are then counted until
  // Release.
  bool Reserve(JSContext* cx, size_t bytes);
  void Release(size_t bytes);
  size_t NativeBytes() const { return nativeBytes_; }

  // At a watchdog tick, inside the running script: true if it must stop.
  bool Exceeded(JSContext* cx) const;

 private:
  void ApplyLimit() const;
  bool WithinLimit(JSContext* cx, size_t more) const;

  size_t limit_;
  size_t nativeBytes_ = 0;
  JSContext* cx_ = nullptr;  // the engine, once configured
};

}  // namespace talvon
