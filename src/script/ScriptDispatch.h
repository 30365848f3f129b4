// Work that SpiderMonkey's helper threads hand back to the script thread: a
// WebAssembly compilation that has finished settles the promise of
// WebAssembly.compile or WebAssembly.instantiate. Queued from any thread, it
// runs where the runtime runs due work (ScriptJobs.h).
#pragma once

#include <mutex>
#include <vector>

#include <js/Promise.h>
#include <jsapi.h>

namespace talvon {

class DispatchQueue {
 public:
  // Makes this the engine's queue of work handed back.
  void Install(JSContext* cx);

  // Runs the work handed back so far; what it settles queues promise jobs.
  void RunPending(JSContext* cx);

  bool HasPending();

  // Before the context is destroyed: refuses further work and lets what was
  // handed back end without running.
  void ShutDown(JSContext* cx);

 private:
  static bool Dispatch(void* closure, JS::Dispatchable* work);

  std::mutex mutex_;
  std::vector<JS::Dispatchable*> pending_;
  bool shutDown_ = false;
};

}  // namespace talvon
