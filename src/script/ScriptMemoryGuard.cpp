#include "script/ScriptMemoryGuard.h"

#include <jsapi.h>
#include <js/GCAPI.h>
#include <js/GlobalObject.h>
#include <js/MemoryMetrics.h>

#include "script/AddressSanitizer.h"

#ifdef TALVON_ASAN
// From the sanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <malloc.h>

namespace talvon {

namespace {

size_t SizeOfBlock(const void* block) { return malloc_usable_size(const_cast<void*>(block)); }

}  // namespace

size_t MallocBytesInUse() {
#ifdef TALVON_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

size_t ScriptHeldBytes(JSContext* cx) {
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  JS::TabSizes sizes;
  if (!global || !JS::AddSizeOfTab(cx, global, SizeOfBlock, nullptr, &sizes)) return 0;
  return sizes.objects_ + sizes.strings_ + sizes.private_ + sizes.other_;
}

bool ScriptMemoryGuard::Exceeded(JSContext* cx) {
  const size_t mallocBytes = MallocBytesInUse();
  if (mallocBytes < measuredAtMalloc_) measuredAtMalloc_ = mallocBytes;
  const bool measure = mallocBytes >= measuredAtMalloc_ + kMeasureStepBytes && Clock::now() >= nextMeasure_;
  if (!OverLimits(cx, mallocBytes, measure)) return false;
  JS_GC(cx);
  return OverLimits(cx, MallocBytesInUse(), true);
}

bool ScriptMemoryGuard::OverLimits(JSContext* cx, size_t mallocBytes, bool measureHeld) {
  return JS_GetGCParameter(cx, JSGC_BYTES) > kScriptHeapGuardBytes || mallocBytes > kScriptMallocGuardBytes ||
         (measureHeld && HeldTooMuch(cx));
}

bool ScriptMemoryGuard::HeldTooMuch(JSContext* cx) {
  const Clock::time_point start = Clock::now();
  const size_t held = ScriptHeldBytes(cx);
  const Clock::time_point end = Clock::now();
  nextMeasure_ = end + kMeasurePause * (end - start);
  measuredAtMalloc_ = MallocBytesInUse();
  return held > kScriptHeldBytes;
}

}  // namespace talvon
