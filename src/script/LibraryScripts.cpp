// Script files that include others: RequireScript runs a file of the game's
// scripts directory once in the calling script's context, EvaluateScript runs
// it at every call. The file is found, read and compiled as the main script
// is, so its errors name it and its own lines. ReadTextFile hands a script
// the text of a file of the game's data directory.
#include "engine/GamePaths.h"
#include "script/Library.h"
#include "script/LibraryAdapter.h"
#include "script/ScriptSource.h"

namespace talvon::library {

namespace {

// Runs scripts/<name> in the calling script's global. A file that can't be
// read throws an Error that says why, at the caller's line.
bool RunIncluded(JSContext* cx, ScriptContext& script, const std::string& path, JS::MutableHandleValue result) {
  std::string readError;
  if (script.EvaluateFile(cx, path, result, readError)) return true;
  if (!readError.empty()) JS_ReportErrorLatin1(cx, "%s", readError.c_str());
  return false;
}

}  // namespace

// A file that failed (its error caught by the caller) runs again when
// required again.
bool ScriptRequireScript(RawCall& raw) {
  ScriptContext& script = raw.script;
  const std::string path = GamePath("scripts", raw.call.Text(0));
  const std::string key = ScriptFileKey(path);
  if (!script.RequiredScripts().insert(key).second) return Finish(raw.args, script);
  JS::RootedValue result(raw.cx);
  if (!RunIncluded(raw.cx, script, path, &result)) {
    script.RequiredScripts().erase(key);
    return false;
  }
  return Finish(raw.args, script);
}

// The result is the file's completion value (its last expression's value).
bool ScriptEvaluateScript(RawCall& raw) {
  ScriptContext& script = raw.script;
  if (!RunIncluded(raw.cx, script, GamePath("scripts", raw.call.Text(0)), raw.args.rval())) return false;
  return ContinueUnlessError(script);
}

// The text is read as script files are: UTF-8 when it is, else 8-bit text.
bool ScriptReadTextFile(RawCall& raw) {
  std::string bytes, readError;
  if (!ReadScriptFile(raw.call.Script().GetPlatform().files, GamePath("data", raw.call.Text(0)), bytes, readError)) {
    JS_ReportErrorLatin1(raw.cx, "%s", readError.c_str());
    return false;
  }
  if (!SourceTextToValue(raw.cx, bytes, raw.args.rval())) return false;
  return ContinueUnlessError(raw.script);
}

}  // namespace talvon::library
