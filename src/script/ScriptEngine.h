// The program's one SpiderMonkey context. SpiderMonkey allows one JSContext
// per thread, so every ScriptContext shares it, each with a global object in
// its own compartment. It starts on first use and shuts down at exit.
//
// Limits. The game script and a map script share the engine's heap; the
// limits are far above what the scripts of the original 4 MiB runtime need,
// and low enough that a runaway script ends with a script error instead of
// taking the process down:
// - recursion: the native stack quota (at most kScriptStackQuota, always well
//   inside the real stack) gives "InternalError: too much recursion";
// - allocation: one limit for the GC heap and the native memory of script
//   objects, with the process's malloc heap as the last line
//   (ScriptMemoryGuard.h): past it the script stops with "out of memory".
//
// While a call into script runs, a watchdog (ScriptWatchdog.h) brings it to
// the interrupt callback every kWatchdogInterval: the callback pumps the
// window's messages, so closing the window, Alt+F4 and a termination signal
// end the runtime even inside while (true) {}, and checks the memory guard.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include <js/RealmOptions.h>

struct JSContext;

namespace talvon {

constexpr size_t kScriptStackQuota = 1u << 20;
constexpr std::chrono::milliseconds kWatchdogInterval{50};

// The context, started on first use; null if the engine cannot start.
JSContext* ScriptEngineContext();

// The options of every script's global: the standard classes and the
// detailed error messages of SpiderMonkey's own shell (WeakRef and
// FinalizationRegistry, SharedArrayBuffer and Atomics, toSource, and
// TypeErrors that name the property and the expression).
JS::RealmOptions ScriptRealmOptions();

// The native stack quota for a stack of the given size: kScriptStackQuota,
// or less on a small stack, leaving a margin for native code below the
// engine's limit (larger under AddressSanitizer, whose frames are bigger).
size_t NativeStackQuotaFor(size_t stackBytes);

// Stops the running script as out of memory, uncatchably: drops any pending
// exception and records "out of memory" at the script's current line.
// Returns false, for a library function to return.
bool StopScriptOutOfMemory(JSContext* cx);

// Marks a call from C++ into script code: the outermost one arms the
// watchdog, and disarms it as it returns.
class ScriptEngineCall {
 public:
  ScriptEngineCall();
  ~ScriptEngineCall();
  ScriptEngineCall(const ScriptEngineCall&) = delete;
  ScriptEngineCall& operator=(const ScriptEngineCall&) = delete;
};

// Collects garbage for up to ms milliseconds, as a wait of the runtime's
// clock allows; nothing before the engine has started.
void CollectScriptGarbageWhileIdle(uint32_t ms);

// ScriptContexts alive: the engine is not shut down at exit while any is.
void AddLiveScriptContext();
void RemoveLiveScriptContext();

}  // namespace talvon
