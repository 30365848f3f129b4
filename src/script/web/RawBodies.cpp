// The raw bodies of the web adapter. Those that act on the game or its files
// are here, as the SpiderMonkey adapter's are (LibraryPersonFunctions.cpp,
// LibraryScripts.cpp), over the script's own arguments that the adapter
// holds; those that are script code only are the adapter's own, in the
// worker (web/worker/script-adapter.js).
#include <string>

#include "engine/GamePaths.h"
#include "engine/MapEngine.h"
#include "script/Library.h"
#include "script/ScriptFile.h"
#include "script/web/RawArguments.h"
#include "script/web/WebScript.h"

namespace talvon::library {

namespace {

bool ContinueUnlessError(const RawCall& raw) { return !raw.script.HasError(); }

// The function argument of a command or an event: a function, or nothing
// (null or undefined) where `optional`; else a TypeError.
bool FunctionArgument(RawCall& raw, int i, bool optional, ScriptCallbackPtr& out) {
  if (IsRawFunction(i)) {
    out = KeepRawFunction(raw, i);
    return true;
  }
  if (optional && IsRawNullish(i)) return true;
  return ThrowRawTypeError(std::string(raw.call.Name()) + ": the function argument must be a function");
}

// Runs scripts/<name> in the calling script's world. A file that can't be
// read throws an Error that says why.
bool RunIncluded(RawCall& raw, const std::string& path) {
  std::string text, read_error;
  if (!ReadScriptFile(raw.call.Script().GetPlatform().files, path, text, read_error)) return ThrowRawError(read_error);
  return EvaluateRaw(path, text);
}

}  // namespace

// (name, command, argument, count): the count is 1 when left out.
bool ScriptQueuePersonCommand(RawCall& raw) {
  Ints<3> ints = {0, 0, 1};  // command, argument, count
  ScriptCallbackPtr function;
  if (!RawInt(1, ints[0])) return false;
  if (ints[0] == kCommandCall) {
    if (!FunctionArgument(raw, 2, false, function)) return false;
  } else if (!RawInt(2, ints[1])) {
    return false;
  }
  if (!IsRawUndefined(3) && !RawInt(3, ints[2])) return false;
  PersonCommand command;
  CommandQueue* queue = QueueOf(raw.call, raw.call.Text(0));
  if (queue && MakePersonCommand(raw.call, ints, command)) {
    command.call = std::move(function);
    queue->Push(std::move(command));
  }
  return ContinueUnlessError(raw);
}

// (name, event, function): null or undefined takes the event's function away.
bool ScriptSetPersonScript(RawCall& raw) {
  ScriptCallbackPtr function;
  if (!FunctionArgument(raw, 2, true, function)) return false;
  MapPerson* person = PersonNamed(raw.call, raw.call.Text(0));
  const int32_t event = raw.call.Int(1);
  if (person && (event < 0 || event >= kEventCount)) {
    EndWith(raw.call, "event", std::to_string(event), "is not an event");
  } else if (person) {
    ScriptCallbackPtr* slots[] = {&person->on_update, &person->on_talk, &person->on_touch};
    *slots[event] = std::move(function);
  }
  return ContinueUnlessError(raw);
}

// A file that failed (its error caught by the caller) runs again when
// required again.
bool ScriptRequireScript(RawCall& raw) {
  const std::string path = GamePath("scripts", raw.call.Text(0));
  const std::string key = ScriptFileKey(path);
  if (!raw.script.RequiredScripts().insert(key).second) return ContinueUnlessError(raw);
  if (!RunIncluded(raw, path)) {
    raw.script.RequiredScripts().erase(key);
    return false;
  }
  return ContinueUnlessError(raw);
}

// The result is the file's completion value (its last expression's value).
bool ScriptEvaluateScript(RawCall& raw) {
  return RunIncluded(raw, GamePath("scripts", raw.call.Text(0))) && ContinueUnlessError(raw);
}

// The text is read as script files are: UTF-8 when it is, else 8-bit text.
bool ScriptReadTextFile(RawCall& raw) {
  std::string bytes, read_error;
  const host::GameFiles& files = raw.call.Script().GetPlatform().files;
  if (!ReadScriptFile(files, GamePath("data", raw.call.Text(0)), bytes, read_error)) return ThrowRawError(read_error);
  ReturnRawSourceText(bytes);
  return ContinueUnlessError(raw);
}

bool ScriptSetTimeout(RawCall&) { return RunAdapterBody(); }
bool ScriptSetInterval(RawCall&) { return RunAdapterBody(); }
bool ScriptQueueMicrotask(RawCall&) { return RunAdapterBody(); }
bool ScriptRequestAnimationFrame(RawCall&) { return RunAdapterBody(); }
bool ScriptAtob(RawCall&) { return RunAdapterBody(); }
bool ScriptBtoa(RawCall&) { return RunAdapterBody(); }
bool ScriptStructuredClone(RawCall&) { return RunAdapterBody(); }
bool ScriptConsoleWrite(RawCall&) { return RunAdapterBody(); }

}  // namespace talvon::library
