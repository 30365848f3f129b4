#include "script/ScriptMemoryGuard.h"

#include <algorithm>

#include <js/GCAPI.h>
#include <js/SliceBudget.h>
#include <jsapi.h>

#include "script/AddressSanitizer.h"

#ifdef TALVON_ASAN
// From the sanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <malloc.h>

namespace talvon {

namespace {

// An idle slice ends this long before the wait it runs in, and lasts no
// longer than kMaxIdleSliceMs, so that a message arriving meanwhile is
// answered soon.
constexpr uint32_t kIdleMarginMs = 1;
constexpr uint32_t kMaxIdleSliceMs = 8;
// The young generation holds a few frames' garbage, and a wait collects it
// once this share of it is left free.
constexpr uint32_t kMinNurseryBytes = 8u << 20;
constexpr uint32_t kIdleNurseryFreePercent = 80;

}  // namespace

ScriptMemoryGuard::ScriptMemoryGuard(size_t limit)
    : limit_(std::clamp(limit, kMinScriptHeapBytes, kMaxScriptHeapBytes)) {}

void ScriptMemoryGuard::SetLimit(size_t bytes) {
  limit_ = std::clamp(bytes, kMinScriptHeapBytes, kMaxScriptHeapBytes);
  if (cx_) ApplyLimit();
}

void ScriptMemoryGuard::ApplyLimit() const { JS_SetGCParameter(cx_, JSGC_MAX_BYTES, static_cast<uint32_t>(limit_)); }

bool ScriptMemoryGuard::WithinLimit(JSContext* cx, size_t more) const {
  return JS_GetGCParameter(cx, JSGC_BYTES) + nativeBytes_ + more <= limit_;
}

bool ScriptMemoryGuard::Configure(JSContext* cx) {
  cx_ = cx;
  ApplyLimit();
  JS_SetGCParameter(cx, JSGC_INCREMENTAL_GC_ENABLED, 1);
  JS_SetGCParameter(cx, JSGC_SLICE_TIME_BUDGET_MS, kGcSliceBudgetMs);
  JS_SetGCParameter(cx, JSGC_MIN_NURSERY_BYTES, kMinNurseryBytes);
  JS_SetGCParameter(cx, JSGC_NURSERY_FREE_THRESHOLD_FOR_IDLE_COLLECTION_PERCENT, kIdleNurseryFreePercent);
  return JS_GetGCParameter(cx, JSGC_INCREMENTAL_GC_ENABLED) == 1 &&
         JS_GetGCParameter(cx, JSGC_MAX_BYTES) == static_cast<uint32_t>(limit_);
}

size_t MallocBytesInUse() {
#ifdef TALVON_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

bool ScriptMemoryGuard::Reserve(JSContext* cx, size_t bytes) {
  if (!WithinLimit(cx, bytes)) {
    JS_GC(cx);  // dropped objects give their native memory back in their finalisers
    if (!WithinLimit(cx, bytes)) return false;
  }
  nativeBytes_ += bytes;
  return true;
}

void ScriptMemoryGuard::Release(size_t bytes) { nativeBytes_ -= std::min(bytes, nativeBytes_); }

// The young generation is collected while the game waits, when the frame's
// garbage is dead and little survives, rather than when it fills in the
// middle of a frame, holding everything the frame is still using.
void CollectWhileIdle(JSContext* cx, uint32_t ms) {
  if (ms <= kIdleMarginMs) return;
  JSRuntime* runtime = JS_GetRuntime(cx);
  if (JS::IsIdleGCTaskNeeded(runtime)) JS::RunIdleTimeGCTask(runtime);
  if (!JS::IsIncrementalGCInProgress(cx)) return;
  const uint32_t budget = std::min(ms - kIdleMarginMs, kMaxIdleSliceMs);
  JS::PrepareForIncrementalGC(cx);
  JS::IncrementalGCSlice(cx, JS::GCReason::IDLE_TIME_COLLECTION, js::SliceBudget(js::TimeBudget(budget)));
}

// The malloc heap also holds what the runtime itself loaded (maps, sounds,
// images): its guard is never below the default limit, whatever a smaller
// setting holds the scripts to.
bool ScriptMemoryGuard::Exceeded(JSContext* cx) const {
  const size_t guard = std::max(limit_, kDefaultScriptHeapBytes);
  if (MallocBytesInUse() <= guard) return false;
  JS_GC(cx);
  return MallocBytesInUse() > guard;
}

}  // namespace talvon
