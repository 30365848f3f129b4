#include "script/ScriptEngine.h"

#include <sys/resource.h>

#include <algorithm>

#include <js/Context.h>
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

void RecordOutOfMemory(JSContext* cx) {
  if (ScriptContext* script = ScriptContext::FromContext(cx)) script->ReportOutOfMemory(cx);
}

}  // namespace

ScriptHost::ScriptHost(Platform& platform, size_t heapLimit) : platform_(platform), memory_(heapLimit) {}

ScriptHost::~ScriptHost() {
  if (!cx_) return;
  platform_.clock.SetIdleWork(nullptr);
  watchdog_.reset();
  jobs_.reset();
  JS_DestroyContext(cx_);
}

GameScriptPtr ScriptHost::MakeScript(EngineInterface& engine, const GameScript* game) {
  return GameScriptPtr(ScriptContext::Create(*this, engine, static_cast<const ScriptContext*>(game)).release());
}

ScriptHost& ScriptHost::Of(JSContext* cx) { return *static_cast<ScriptHost*>(JS_GetContextPrivate(cx)); }

void ScriptHost::RemoveContext(EngineInterface& engine) {
  engines_.erase(std::find(engines_.begin(), engines_.end(), &engine));
}

bool ScriptHost::HasContextOf(const EngineInterface* engine) const {
  return std::find(engines_.begin(), engines_.end(), engine) != engines_.end();
}

void ScriptHost::Start() {
  startTried_ = true;
  if (!JS_IsInitialized()) return;  // no ScriptEngineLibrary
  JSContext* cx = JS_NewContext(static_cast<uint32_t>(memory_.Limit()));
  if (!cx) return;
  JS_SetContextPrivate(cx, this);
  JS_SetNativeStackQuota(cx, NativeStackQuotaFor(MainStackBytes()));
  if (!memory_.Configure(cx) || !JS::InitSelfHostedCode(cx)) {
    JS_DestroyContext(cx);
    return;
  }
  jobs_ = ScriptJobs::Install(cx, platform_.due_work, platform_.clock);
  JS::SetWarningReporter(cx, IgnoreWarning);
  InstallModuleHooks(cx);
  InstallScriptBoundary(cx);
  JS_AddInterruptCallback(cx, OnInterrupt);
  JS::SetOutOfMemoryCallback(cx, OnOutOfMemory, this);
  platform_.clock.SetIdleWork([cx](uint32_t ms) { CollectWhileIdle(cx, ms); });
  watchdog_ = std::make_unique<ScriptWatchdog>(cx, kWatchdogInterval);
  cx_ = cx;
}

// Returning false ends the running script uncatchably. Interrupts the engine
// requests for itself are left alone.
bool ScriptHost::OnInterrupt(JSContext* cx) {
  ScriptHost& host = Of(cx);
  if (host.outOfMemory_) return false;
  if (host.activeCalls_ == 0 || !host.watchdog_->TakeTick()) return true;
  PumpPendingMessages(host.platform_);
  return !host.memory_.Exceeded(cx) || StopScriptOutOfMemory(cx);
}

// The engine ran out where the script allocated: only here is the script's
// line still known. Out of memory ends the script even if it catches the
// error: it stops at the next interrupt.
void ScriptHost::OnOutOfMemory(JSContext* cx, void* data) {
  ScriptHost& host = *static_cast<ScriptHost*>(data);
  if (host.activeCalls_ == 0) return;
  RecordOutOfMemory(cx);
  host.outOfMemory_ = true;
  JS_RequestInterruptCallback(cx);
}

// A context that could not start has no watchdog, and no script runs on it.
ScriptEngineCall::ScriptEngineCall(ScriptHost& host) : host_(host) {
  if (host_.activeCalls_++ == 0 && host_.watchdog_) host_.watchdog_->Arm();
}

ScriptEngineCall::~ScriptEngineCall() {
  if (--host_.activeCalls_ > 0) return;
  host_.outOfMemory_ = false;
  if (host_.watchdog_) host_.watchdog_->Disarm();
}

ScriptEngineLibrary::ScriptEngineLibrary() : started_(JS_Init()) {}

ScriptEngineLibrary::~ScriptEngineLibrary() {
  if (started_) JS_ShutDown();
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

}  // namespace talvon
