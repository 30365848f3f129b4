// The script engine: a SpiderMonkey context and everything that runs on it,
// owned by a ScriptHost (the shell's, for the games it runs), which serves
// the scripts of one platform (Platform.h). SpiderMonkey
// allows one JSContext per thread, so every ScriptContext of a host shares
// it, each with a global object in its own compartment, and a thread has at
// most one host whose context has started. The context starts on first use
// and is destroyed with its host, inside the program's ScriptEngineLibrary.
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
#include <memory>
#include <optional>
#include <vector>

#include <js/RealmOptions.h>

#include "engine/GameScript.h"
#include "script/ScriptMemoryGuard.h"

struct JSContext;

namespace talvon {

struct Platform;
class ScriptJobs;
class ScriptWatchdog;

constexpr size_t kScriptStackQuota = 1u << 20;
constexpr std::chrono::milliseconds kWatchdogInterval{50};

class ScriptHost : public ScriptMaker {
 public:
  // `heapLimit` is held to kMinScriptHeapBytes..kMaxScriptHeapBytes. Once
  // the context has started, and while the host lives, the platform's due
  // work is the scripts' (ScriptJobs.h) and a wait of its clock collects
  // their garbage; the platform outlives the host.
  explicit ScriptHost(Platform& platform, size_t heapLimit = kDefaultScriptHeapBytes);
  // After every ScriptContext made on it.
  ~ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // The engine's scripts are all made here, so `game` is a ScriptContext.
  GameScriptPtr MakeScript(EngineInterface& engine, const GameScript* game) override;
  // The last script error that ended a game on this host (its text and
  // stack); null while none has.
  const ScriptFailure* LastFailure() const override { return failure_ ? &*failure_ : nullptr; }
  void RecordFailure(const ScriptFailure& failure) { failure_ = failure; }

  // The context, started on first use; null if the engine cannot start.
  JSContext* Context() {
    if (!startTried_) Start();
    return cx_;
  }
  // The host of a started context.
  static ScriptHost& Of(JSContext* cx);
  // The platform the scripts made here use.
  Platform& GetPlatform() const { return platform_; }

  ScriptMemoryGuard& Memory() { return memory_; }
  // The scripts' waiting work; there once the context has started.
  ScriptJobs& Jobs() { return *jobs_; }

  // The ScriptContexts alive, by the engine each was made for. A script
  // object that outlives its context (the collector keeps it a while) asks
  // whether its engine still has one here before it reaches the engine.
  void AddContext(EngineInterface& engine) { engines_.push_back(&engine); }
  void RemoveContext(EngineInterface& engine);
  bool HasContextOf(const EngineInterface* engine) const;

 private:
  friend class ScriptEngineCall;
  void Start();
  static bool OnInterrupt(JSContext* cx);
  static void OnOutOfMemory(JSContext* cx, void* host);

  Platform& platform_;
  JSContext* cx_ = nullptr;
  bool startTried_ = false;
  int activeCalls_ = 0;
  bool outOfMemory_ = false;  // the running script ran out: stop it at the next interrupt
  ScriptMemoryGuard memory_;
  std::unique_ptr<ScriptJobs> jobs_;
  std::unique_ptr<ScriptWatchdog> watchdog_;
  std::vector<EngineInterface*> engines_;  // one for each live ScriptContext
  std::optional<ScriptFailure> failure_;
};

// Marks a call from C++ into script code on the host: the outermost one arms
// the watchdog, and disarms it as it returns.
class ScriptEngineCall {
 public:
  explicit ScriptEngineCall(ScriptHost& host);
  ~ScriptEngineCall();
  ScriptEngineCall(const ScriptEngineCall&) = delete;
  ScriptEngineCall& operator=(const ScriptEngineCall&) = delete;

 private:
  ScriptHost& host_;
};

// SpiderMonkey itself, started and shut down once a process: a program that
// runs scripts makes one before its first ScriptHost and ends it after its
// last (a host starts no context without it). A run that ends inside a
// script (from a loop of the script's, by std::_Exit) never leaves the scope
// that holds it, so the library is never shut down under a running context.
class ScriptEngineLibrary {
 public:
  ScriptEngineLibrary();
  ~ScriptEngineLibrary();
  ScriptEngineLibrary(const ScriptEngineLibrary&) = delete;
  ScriptEngineLibrary& operator=(const ScriptEngineLibrary&) = delete;

 private:
  bool started_;
};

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

}  // namespace talvon
