// Timers and jobs under their web names: setTimeout, setInterval,
// queueMicrotask and requestAnimationFrame, which keep a script's function
// (their cancelling is in LibraryClock.cpp). What they schedule runs where
// the runtime waits or presents (ScriptJobs.h).
#include <cmath>
#include <cstdint>

#include <js/CallAndConstruct.h>
#include <js/Conversions.h>

#include "script/Library.h"
#include "script/LibraryAdapter.h"
#include "script/ScriptJobs.h"

namespace talvon::library {

namespace {

// The longest delay a timer takes; a longer one waits 1 ms, as in Node.
constexpr double kMaxDelayMs = 2147483647;

// The callback argument: a function, or a TypeError.
bool CallbackArgument(const RawCall& raw, JS::MutableHandleObject out) {
  JSContext* cx = raw.cx;
  const JS::CallArgs& args = raw.args;
  if (args.length() > 0 && args[0].isObject() && JS::IsCallable(&args[0].toObject())) {
    out.set(&args[0].toObject());
    return true;
  }
  return ThrowTypeError(cx, std::string(raw.call.Name()) + ": the first argument must be a function");
}

// Whole milliseconds, at least 1 (as in Node): a timer that sets itself
// again then always waits for the clock to move, which a wait on the frame
// clock of a recorded run needs to end.
bool DelayArgument(JSContext* cx, JS::HandleValue value, uint32_t& delay) {
  double ms = 0;
  if (!JS::ToNumber(cx, value, &ms)) return false;
  ms = std::trunc(ms);
  delay = ms >= 1 && ms <= kMaxDelayMs ? static_cast<uint32_t>(ms) : 1;
  return true;
}

// setTimeout and setInterval: (callback, delay, ...arguments for it).
bool SetTimer(RawCall& raw, bool repeats) {
  JSContext* cx = raw.cx;
  const JS::CallArgs& args = raw.args;
  ScriptContext& script = raw.script;
  JS::RootedObject callback(cx);
  uint32_t delay = 0;
  if (!CallbackArgument(raw, &callback) || !DelayArgument(cx, args.get(1), delay)) return false;
  const JS::HandleValueArray all(args);
  const JS::HandleValueArray extra =
      args.length() > 2 ? JS::HandleValueArray::subarray(all, 2, args.length() - 2) : JS::HandleValueArray::empty();
  const double id = script.Host().Jobs().AddTimer(cx, script, callback, extra, delay, repeats);
  if (id == 0) {
    JS_ReportOutOfMemory(cx);
    return false;
  }
  args.rval().setNumber(id);
  return ContinueUnlessError(script);
}

}  // namespace

bool ScriptSetTimeout(RawCall& raw) { return SetTimer(raw, false); }
bool ScriptSetInterval(RawCall& raw) { return SetTimer(raw, true); }

bool ScriptRequestAnimationFrame(RawCall& raw) {
  JS::RootedObject callback(raw.cx);
  if (!CallbackArgument(raw, &callback)) return false;
  raw.args.rval().setNumber(raw.script.Host().Jobs().RequestFrame(raw.cx, raw.script, callback));
  return ContinueUnlessError(raw.script);
}

bool ScriptQueueMicrotask(RawCall& raw) {
  ScriptContext& script = raw.script;
  JS::RootedObject callback(raw.cx);
  if (!CallbackArgument(raw, &callback) || !script.Host().Jobs().Queue(raw.cx, script, callback)) return false;
  return Finish(raw.args, script);
}

}  // namespace talvon::library
