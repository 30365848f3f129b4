// The program's one SpiderMonkey context. SpiderMonkey allows one JSContext
// per thread, so every ScriptContext shares it, each with a global object in
// its own compartment. It starts on first use and shuts down at exit.
//
// Limits. The game script and a map script share the engine's heap, so the
// limits hold for both together; they are far above what the scripts of the
// original 4 MiB runtime need, and low enough that a runaway script ends with
// a script error instead of taking the process down:
// - recursion: the native stack quota (at most kScriptStackQuota, always well
//   inside the real stack) gives "InternalError: too much recursion";
// - allocation: the GC heap is capped at kScriptHeapBytes ("out of memory"
//   when an allocation fails). Close to the cap every allocation would run a
//   full GC, so a script whose heap is still above kScriptHeapGuardBytes after
//   a GC, or while the process's malloc heap (where strings, arrays and
//   buffers keep their contents) is above kScriptMallocGuardBytes, is stopped
//   with the recorded error "out of memory" at its next loop or call.
#pragma once

#include <cstddef>
#include <cstdint>

struct JSContext;

namespace talvon {

constexpr uint32_t kScriptHeapBytes = 128u << 20;
constexpr uint32_t kScriptHeapGuardBytes = 96u << 20;
constexpr size_t kScriptMallocGuardBytes = size_t{1} << 30;
constexpr size_t kScriptStackQuota = 1u << 20;

// The context, started on first use; null if the engine cannot start.
JSContext* ScriptEngineContext();

// The native stack quota for a stack of the given size: kScriptStackQuota,
// or less on a small stack, leaving a margin for native code below the
// engine's limit (larger under AddressSanitizer, whose frames are bigger).
size_t NativeStackQuotaFor(size_t stackBytes);

// Marks a call from C++ into script code, for the memory guard: it stops
// only scripts that are running, and forgets a stop request once the
// outermost call has returned.
class ScriptEngineCall {
 public:
  ScriptEngineCall();
  ~ScriptEngineCall();
  ScriptEngineCall(const ScriptEngineCall&) = delete;
  ScriptEngineCall& operator=(const ScriptEngineCall&) = delete;
};

// ScriptContexts alive: the engine is not shut down at exit while any is.
void AddLiveScriptContext();
void RemoveLiveScriptContext();

}  // namespace talvon
