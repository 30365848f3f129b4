#include "script/ScriptEngine.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

#include <jsapi.h>
#include <js/GCAPI.h>
#include <js/Initialization.h>
#include <js/Stack.h>
#include <js/Warnings.h>

#include "script/ScriptContext.h"
#include "script/ScriptJobs.h"

#if defined(__SANITIZE_ADDRESS__)
#define TALVON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVON_ASAN 1
#endif
#endif

#ifdef TALVON_ASAN
// From the sanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace talvon {

namespace {

#ifdef TALVON_ASAN
constexpr size_t kStackMargin = 2u << 20;
#else
constexpr size_t kStackMargin = 512u << 10;
#endif
// Assumed when the stack size has no limit.
constexpr size_t kUnlimitedStackBytes = 8u << 20;

// Kept on the heap and never freed, so that a ScriptContext outliving the
// exit handler (a static one) still finds it.
struct EngineState {
  JSContext* cx = nullptr;
  bool startTried = false;
  int liveContexts = 0;
  int activeCalls = 0;
  bool memoryExhausted = false;
};

EngineState& State() {
  static EngineState* state = new EngineState;
  return *state;
}

size_t MallocBytesInUse() {
#ifdef TALVON_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

size_t MainStackBytes() {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kUnlimitedStackBytes;
  }
  return limit.rlim_cur;
}

// Warnings ("unreachable code after return statement" and the like) are not
// errors of the script; they are dropped.
void IgnoreWarning(JSContext*, JSErrorReport*) {}

void OnGarbageCollected(JSContext* cx, JSGCStatus status, JS::GCReason, void*) {
  EngineState& state = State();
  if (status != JSGC_END || state.activeCalls == 0) return;
  if (JS_GetGCParameter(cx, JSGC_BYTES) > kScriptHeapGuardBytes ||
      MallocBytesInUse() > kScriptMallocGuardBytes) {
    state.memoryExhausted = true;
    JS_RequestInterruptCallback(cx);
  }
}

// Returning false ends the running script uncatchably.
bool OnInterrupt(JSContext* cx) {
  EngineState& state = State();
  if (!state.memoryExhausted) return true;
  state.memoryExhausted = false;
  ScriptError error;
  error.message = "out of memory";
  JS::AutoFilename fileName;
  unsigned line = 0;
  if (JS::DescribeScriptedCaller(cx, &fileName, &line) && fileName.get()) {
    error.fileName = fileName.get();
    error.lineNumber = static_cast<int32_t>(line);
  }
  if (ScriptContext* script = ScriptContext::FromContext(cx)) script->ReportScriptError(error);
  return false;
}

void ShutDownAtExit() {
  EngineState& state = State();
  if (!state.cx || state.liveContexts > 0 || state.activeCalls > 0) return;
  RemoveScriptJobQueue(state.cx);
  JS_DestroyContext(state.cx);
  state.cx = nullptr;
  JS_ShutDown();
}

JSContext* StartEngine() {
  if (!JS_Init()) return nullptr;
  JSContext* cx = JS_NewContext(kScriptHeapBytes);
  if (!cx) {
    JS_ShutDown();
    return nullptr;
  }
  JS_SetNativeStackQuota(cx, NativeStackQuotaFor(MainStackBytes()));
  if (!JS::InitSelfHostedCode(cx) || !InstallScriptJobQueue(cx)) {
    JS_DestroyContext(cx);
    JS_ShutDown();
    return nullptr;
  }
  JS::SetWarningReporter(cx, IgnoreWarning);
  JS_SetGCCallback(cx, OnGarbageCollected, nullptr);
  JS_AddInterruptCallback(cx, OnInterrupt);
  std::atexit(ShutDownAtExit);
  return cx;
}

}  // namespace

JSContext* ScriptEngineContext() {
  EngineState& state = State();
  if (!state.startTried) {
    state.startTried = true;
    state.cx = StartEngine();
  }
  return state.cx;
}

size_t NativeStackQuotaFor(size_t stackBytes) {
  size_t usable = stackBytes > 2 * kStackMargin ? stackBytes - kStackMargin : stackBytes / 2;
  return std::min(kScriptStackQuota, usable);
}

ScriptEngineCall::ScriptEngineCall() { ++State().activeCalls; }

ScriptEngineCall::~ScriptEngineCall() {
  EngineState& state = State();
  if (--state.activeCalls == 0) state.memoryExhausted = false;
}

void AddLiveScriptContext() { ++State().liveContexts; }
void RemoveLiveScriptContext() { --State().liveContexts; }

}  // namespace talvon
