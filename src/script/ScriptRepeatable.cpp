/*
 * Makes a run repeatable by evaluating a built-in script, which yields a function, and calling it
 * with the run's seed and a native clock function.
 */
#include "script/ScriptRepeatable.h"

#include <cstring>

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/SourceText.h>

#include "script/ScriptConstants.h"
#include "script/ScriptContext.h"

namespace talvon {

namespace {

// Reads the platform clock of the calling script's context anew on each call, so the date moves on
// with the game.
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
  if (!source.init(cx, kRepeatableRunSource, std::strlen(kRepeatableRunSource), JS::SourceOwnership::Borrowed) ||
      !JS::Evaluate(cx, options, source, &make)) {
    return false;
  }
  // The function is not rooted until it is stored in values, so nothing that can trigger a
  // collection may come in between.
  JSFunction* clock = JS_NewFunction(cx, GameDateNow, 0, 0, "clock");
  if (!clock) return false;
  JS::RootedValueArray<2> values(cx);
  values[0].setNumber(start.seed);
  values[1].setObject(*JS_GetFunctionObject(clock));
  return JS_CallFunctionValue(cx, nullptr, make, values, &ignored);
}

}  // namespace talvon
