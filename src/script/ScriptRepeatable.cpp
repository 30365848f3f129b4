#include "script/ScriptRepeatable.h"

#include <cstring>

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/SourceText.h>

#include "script/ScriptContext.h"

namespace talvon {

namespace {

// Date stays the engine's own class (its prototype, its methods, instanceof
// and subclasses work as ever); only the constructor called with no
// arguments, Date() and Date.now read the game's clock.
constexpr char kRepeatableSource[] = R"JS((function (seed, clock) {
  "use strict";
  let s = (seed >>> 0) || 0x2545F491;
  Math.random = function random() {
    s ^= s << 13; s ^= s >>> 17; s ^= s << 5;
    return (s >>> 0) / 4294967296;
  };
  const EngineDate = Date;
  const GameDate = function Date(...values) {
    if (new.target === undefined) return new EngineDate(clock()).toString();
    return Reflect.construct(EngineDate, values.length === 0 ? [clock()] : values, new.target);
  };
  Object.defineProperty(GameDate, "length", { value: 7 });
  Object.defineProperty(GameDate, "prototype", { value: EngineDate.prototype, writable: false });
  for (const name of ["parse", "UTC"]) {
    Object.defineProperty(GameDate, name, { value: EngineDate[name], writable: true, configurable: true });
  }
  Object.defineProperty(GameDate, "now", { value: function now() { return clock(); }, writable: true, configurable: true });
  Object.defineProperty(EngineDate.prototype, "constructor", { value: GameDate, writable: true, configurable: true });
  Object.defineProperty(globalThis, "Date", { value: GameDate, writable: true, configurable: true });
}))JS";

bool GameDateNow(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setNumber(ScriptContext::FromContext(cx)->GetPlatform().clock.GetGameDate());
  return true;
}

}  // namespace

bool DefineRepeatableRun(JSContext* cx, const host::RunStart& start) {
  JS::CompileOptions options(cx);
  options.setFileAndLine("", 0);
  JS::SourceText<mozilla::Utf8Unit> source;
  JS::RootedValue make(cx), ignored(cx);
  if (!source.init(cx, kRepeatableSource, std::strlen(kRepeatableSource), JS::SourceOwnership::Borrowed) ||
      !JS::Evaluate(cx, options, source, &make)) {
    return false;
  }
  JSFunction* clock = JS_NewFunction(cx, GameDateNow, 0, 0, "clock");
  if (!clock) return false;
  JS::RootedValueArray<2> values(cx);
  values[0].setNumber(start.seed);
  values[1].setObject(*JS_GetFunctionObject(clock));
  return JS_CallFunctionValue(cx, nullptr, make, values, &ignored);
}

}  // namespace talvon
