// Timers and jobs under their web names: setTimeout, setInterval,
// clearTimeout, clearInterval and queueMicrotask. What they schedule runs
// where the runtime waits or presents (ScriptJobs.h).
#include <cmath>
#include <cstdint>

#include <js/CallAndConstruct.h>
#include <js/Conversions.h>

#include "script/Library.h"
#include "script/ScriptJobs.h"

namespace talvon::library {

namespace {

// The longest delay a timer takes; a longer one waits 1 ms, as in Node.
constexpr double kMaxDelayMs = 2147483647;

// The callback argument: a function, or a TypeError.
bool CallbackArgument(JSContext* cx, const JS::CallArgs& args, const char* name, JS::MutableHandleObject out) {
  if (args.length() > 0 && args[0].isObject() && JS::IsCallable(&args[0].toObject())) {
    out.set(&args[0].toObject());
    return true;
  }
  return ThrowTypeError(cx, std::string(name) + ": the first argument must be a function");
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
bool SetTimer(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, bool repeats) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  JS::RootedObject callback(cx);
  uint32_t delay = 0;
  if (!CallbackArgument(cx, args, name, &callback) || !DelayArgument(cx, args.get(1), delay)) return false;
  const JS::HandleValueArray all(args);
  const JS::HandleValueArray extra =
      args.length() > 2 ? JS::HandleValueArray::subarray(all, 2, args.length() - 2) : JS::HandleValueArray::empty();
  const double id = AddScriptTimer(cx, script, callback, extra, delay, repeats);
  if (id == 0) {
    JS_ReportOutOfMemory(cx);
    return false;
  }
  args.rval().setNumber(id);
  return ContinueUnlessError(script);
}

}  // namespace

bool ScriptSetTimeout(JSContext* cx, unsigned argc, JS::Value* vp) {
  return SetTimer(cx, argc, vp, "setTimeout", false);
}

bool ScriptSetInterval(JSContext* cx, unsigned argc, JS::Value* vp) {
  return SetTimer(cx, argc, vp, "setInterval", true);
}

// clearTimeout and clearInterval both: each takes the other's ids, as in
// browsers.
bool ScriptClearTimer(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  double id = 0;
  if (!JS::ToNumber(cx, args.get(0), &id)) return false;
  ClearScriptTimer(script, id);
  return Finish(args, script);
}

bool ScriptQueueMicrotask(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  JS::RootedObject callback(cx);
  if (!CallbackArgument(cx, args, "queueMicrotask", &callback) || !QueueScriptJob(cx, script, callback)) return false;
  return Finish(args, script);
}

}  // namespace talvon::library
