#include "script/ScriptEngine.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

#include <js/Initialization.h>
#include <js/MemoryCallbacks.h>
#include <js/Stack.h>
#include <js/Warnings.h>
#include <jsapi.h>

#include "platform/Platform.h"
#include "script/AddressSanitizer.h"
#include "script/ScriptBoundary.h"
#include "script/ScriptContext.h"
#include "script/ScriptJobs.h"
#include "script/ScriptMemoryGuard.h"
#include "script/ScriptModules.h"
#include "script/ScriptWatchdog.h"

namespace talvon {

namespace {

#ifdef TALVON_ASAN
constexpr size_t kStackMargin = 2u << 20;
#else
constexpr size_t kStackMargin = 512u << 10;
#endif
// Assumed when the stack size has no limit.
constexpr size_t kUnlimitedStackBytes = 8u << 20;
// Rounds of the window's pump at one tick: everything pending in all but a
// flood of mouse motion.
constexpr int kPumpRoundsPerTick = 20;

// Kept on the heap and never freed, so that a ScriptContext outliving the
// exit handler (a static one) still finds it.
struct EngineState {
  JSContext* cx = nullptr;
  bool startTried = false;
  int liveContexts = 0;
  int activeCalls = 0;
  ScriptWatchdog* watchdog = nullptr;
  ScriptMemoryGuard guard;
  bool outOfMemory = false;  // the running script ran out: stop it at the next interrupt
};

EngineState& State() {
  static EngineState* state = new EngineState;
  return *state;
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

// The messages pending now, handled in the order they came by the window's
// own pump, which also takes a termination request.
void PumpPendingMessages(Platform& platform) {
  int round = 0;
  do {
    platform.pump.PumpMessages();
  } while (++round < kPumpRoundsPerTick && platform.window.EventPending());
}

// Returning false ends the running script uncatchably. Interrupts the engine
// requests for itself are left alone.
bool OnInterrupt(JSContext* cx) {
  EngineState& state = State();
  if (state.outOfMemory) return false;
  if (state.activeCalls == 0 || !state.watchdog->TakeTick()) return true;
  // The platform of the script that runs.
  if (ScriptContext* script = ScriptContext::FromContext(cx)) PumpPendingMessages(script->GetPlatform());
  return !state.guard.Exceeded(cx) || StopScriptOutOfMemory(cx);
}

void RecordOutOfMemory(JSContext* cx) {
  if (ScriptContext* script = ScriptContext::FromContext(cx)) script->ReportOutOfMemory(cx);
}

// The engine ran out where the script allocated: only here is the script's
// line still known. Out of memory ends the script even if it catches the
// error: it stops at the next interrupt.
void OnOutOfMemory(JSContext* cx, void*) {
  if (State().activeCalls == 0) return;
  RecordOutOfMemory(cx);
  State().outOfMemory = true;
  JS_RequestInterruptCallback(cx);
}

void ShutDownAtExit() {
  EngineState& state = State();
  if (!state.cx || state.liveContexts > 0 || state.activeCalls > 0) return;
  delete state.watchdog;
  state.watchdog = nullptr;
  RemoveScriptJobQueue(state.cx);
  JS_DestroyContext(state.cx);
  state.cx = nullptr;
  JS_ShutDown();
}

JSContext* StartEngine() {
  if (!JS_Init()) return nullptr;
  JSContext* cx = JS_NewContext(static_cast<uint32_t>(ScriptHeapLimit()));
  if (!cx) {
    JS_ShutDown();
    return nullptr;
  }
  JS_SetNativeStackQuota(cx, NativeStackQuotaFor(MainStackBytes()));
  if (!ConfigureScriptHeap(cx) || !JS::InitSelfHostedCode(cx) || !InstallScriptJobQueue(cx)) {
    JS_DestroyContext(cx);
    JS_ShutDown();
    return nullptr;
  }
  JS::SetWarningReporter(cx, IgnoreWarning);
  InstallModuleHooks(cx);
  InstallScriptBoundary(cx);
  JS_AddInterruptCallback(cx, OnInterrupt);
  JS::SetOutOfMemoryCallback(cx, OnOutOfMemory, nullptr);
  State().watchdog = new ScriptWatchdog(cx, kWatchdogInterval);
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

JS::RealmOptions ScriptRealmOptions() {
  JS::RealmOptions options;
  options.creationOptions()
      .setWeakRefsEnabled(JS::WeakRefSpecifier::EnabledWithCleanupSome)
      .setSharedMemoryAndAtomicsEnabled(true)
      .setToSourceEnabled(true)
      .setPropertyErrorMessageFixEnabled(true);
  return options;
}

size_t NativeStackQuotaFor(size_t stackBytes) {
  size_t usable = stackBytes > 2 * kStackMargin ? stackBytes - kStackMargin : stackBytes / 2;
  return std::min(kScriptStackQuota, usable);
}

bool StopScriptOutOfMemory(JSContext* cx) {
  JS_ClearPendingException(cx);
  RecordOutOfMemory(cx);
  return false;
}

// A context that could not start has no watchdog, and no script runs on it.
ScriptEngineCall::ScriptEngineCall() {
  EngineState& state = State();
  if (state.activeCalls++ == 0 && state.watchdog) state.watchdog->Arm();
}

ScriptEngineCall::~ScriptEngineCall() {
  EngineState& state = State();
  if (--state.activeCalls > 0) return;
  state.outOfMemory = false;
  if (state.watchdog) state.watchdog->Disarm();
}

void CollectScriptGarbageWhileIdle(uint32_t ms) {
  if (State().cx) CollectWhileIdle(State().cx, ms);
}

void AddLiveScriptContext() { ++State().liveContexts; }
void RemoveLiveScriptContext() { --State().liveContexts; }

}  // namespace talvon
