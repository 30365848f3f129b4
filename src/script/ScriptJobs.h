// The scripts' work that waits for its turn: promise reactions (then
// callbacks, the rest of an async function after an await), queueMicrotask
// callbacks, FinalizationRegistry cleanups, the timers of setTimeout and
// setInterval, animation-frame callbacks, and what the engine's helper threads
// hand back (ScriptDispatch.h).
//
// It runs only where the runtime itself waits or presents (DueWork.h): at
// every flip, in Delay and GetKey, in each map-engine frame; and promise jobs
// also whenever a call from the runtime into a script returns (the top level
// of a script file, every CallFunction). Never from inside another native
// function, nor from the watchdog's interrupt. A game whose `game` function
// runs its own loop thus sees its awaits resume at its FlipScreen calls.
//
// Each piece of work belongs to the ScriptContext it was made in and runs as
// a call into that context; destroying a context drops its work unrun. Where
// the promise jobs have all run, a promise still rejected with no handler
// ends the game (ScriptRejections.h).
#pragma once

#include <cstdint>
#include <memory>

#include <jsapi.h>

namespace talvon {

namespace host {
class Clock;
}

class DueWork;
class ScriptContext;

// The waiting work of one script engine's context.
class ScriptJobs {
 public:
  // Makes the context's job queue and timers (on the clock) and makes them
  // the due work, which outlives them.
  static std::unique_ptr<ScriptJobs> Install(JSContext* cx, DueWork& due_work, const host::Clock& clock);
  // Removes them, before the context is destroyed.
  ~ScriptJobs();
  ScriptJobs(const ScriptJobs&) = delete;
  ScriptJobs& operator=(const ScriptJobs&) = delete;

  // Runs the queued promise jobs, and those they queue, until none is left,
  // then reports the rejections left unhandled. A call made while jobs are
  // running returns at once: the running drain goes on.
  void RunJobs();

  // Everything due now: promise jobs, cleanups, then each due timer followed
  // by the jobs it queued.
  void RunDue();

  // A new frame: each animation-frame callback waiting for it, followed by
  // the jobs it queued.
  void RunFrame();

  // queueMicrotask: the callback runs as a promise job of owner.
  bool Queue(JSContext* cx, ScriptContext& owner, JS::HandleObject callback);

  // requestAnimationFrame and cancelAnimationFrame (ScriptFrames.h).
  double RequestFrame(JSContext* cx, ScriptContext& owner, JS::HandleObject callback);
  void CancelFrame(const ScriptContext& owner, double id);

  // setTimeout and setInterval (ScriptTimers.h); the id, 0 if out of memory.
  double AddTimer(JSContext* cx, ScriptContext& owner, JS::HandleObject callback, const JS::HandleValueArray& args,
                  uint32_t delay, bool repeats);
  void ClearTimer(const ScriptContext& owner, double id);

  // Drops the work of a context that is going away.
  void Discard(const ScriptContext& owner);

 private:
  struct Work;
  ScriptJobs(JSContext* cx, DueWork& due_work, const host::Clock& clock);
  uint32_t UntilDue();

  DueWork& due_work_;
  std::unique_ptr<Work> work_;
};

}  // namespace talvon
