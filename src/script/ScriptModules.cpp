/*
 * Loads, links and evaluates ES modules through SpiderMonkey's module hooks. Static imports and
 * import() both go through ResolveImport, which turns a specifier into a path and asks
 * ScriptModules::Load for the module, compiled there on first use and then cached. A small private
 * object set on a module or classic script ties the steps together: its path says where relative
 * imports start and becomes import.meta.url, and its json carries a JSON file's value.
 * InstallModuleHooks has to run before the first module is linked, since linking calls the resolve
 * hook.
 */
#include "script/ScriptModules.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include <js/Array.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/JSON.h>
#include <js/Modules.h>
#include <js/Promise.h>
#include <js/PropertyAndElement.h>
#include <js/ScriptPrivate.h>
#include <js/Stack.h>
#include <mozilla/Maybe.h>

#include "engine/GamePaths.h"
#include "script/ScriptContext.h"
#include "script/ScriptSource.h"
#include "script/ScriptValues.h"

namespace talvon {

namespace {

// A JSON module exports the value its loader parsed, which the module's
// import.meta carries (AddModuleMetadata).
constexpr char kJsonModuleSource[] = "export default import.meta.json;";

// The object behind a module's or a classic script's private value: its
// file's path, and a JSON module's parsed value.
JSObject* NewFilePrivate(JSContext* cx, const std::string& path) {
  JS::RootedObject holder(cx, JS_NewPlainObject(cx));
  JS::RootedValue name(cx);
  if (!holder || !TextToValue(cx, path, &name) || !JS_DefineProperty(cx, holder, "path", name, JSPROP_READONLY)) {
    return nullptr;
  }
  return holder;
}

// The file a private value names; empty for code of no file (eval, Function).
bool FileOfPrivate(JSContext* cx, JS::HandleValue value, std::string& path) {
  path.clear();
  // No private object is not a failure: path stays empty, which ResolveImport passes on as an
  // importer without a file.
  if (!value.isObject()) return true;
  JS::RootedObject holder(cx, &value.toObject());
  JS::RootedValue name(cx);
  return JS_GetProperty(cx, holder, "path", &name) && (!name.isString() || StringToText(cx, name.toString(), path));
}

// Where a static import of specifier stands in the module's text.
void FindImport(JSContext* cx, JS::HandleObject module, const std::string& specifier, uint32_t& line,
                uint32_t& column) {
  // On a failure or without a match, line and column keep the caller's values, and an exception
  // may be left pending for the caller to clear.
  JS::RootedObject requests(cx, JS::GetRequestedModules(cx, module));
  uint32_t length = 0;
  if (!requests || !JS::GetArrayLength(cx, requests, &length)) return;
  JS::RootedValue request(cx);
  std::string name;
  for (uint32_t i = 0; i < length; ++i) {
    if (!JS_GetElement(cx, requests, i, &request)) return;
    JSString* requested = JS::GetRequestedModuleSpecifier(cx, request);
    // The specifier is compared as the import wrote it, not as a resolved path, and the first
    // match wins.
    if (requested && StringToText(cx, requested, name) && name == specifier) {
      JS::GetRequestedModuleSourcePos(cx, request, &line, &column);
      return;
    }
  }
}

// An Error about an import, thrown at the import() that made it or, for a
// static import, at its place in the importing file.
bool ThrowImportError(JSContext* cx, ScriptContext& script, const std::string& from, const std::string& specifier,
                      const std::string& why) {
  const std::string message = "can't import '" + specifier + "' from " + (from.empty() ? "here" : from) + ": " + why;
  JS::AutoFilename caller;
  // With script on the stack, the engine's own report places the error at the running code. A
  // static import can resolve during linking with no script running, so its place is looked up
  // below.
  if (from.empty() || JS::DescribeScriptedCaller(cx, &caller)) {
    JS_ReportErrorLatin1(cx, "%s", message.c_str());
    return false;
  }
  uint32_t line = 0, column = 0;
  std::string unread;
  // An importer that is being linked is already in the cache, so this finds it without compiling
  // again. If it can't be had, line and column stay 0.
  JS::RootedObject importer(cx, script.Modules().Load(cx, from, unread));
  if (importer) FindImport(cx, importer, specifier, line, column);
  // The lookup may have left an exception of its own, which must not stand in for the import
  // error.
  JS_ClearPendingException(cx);
  JS::RootedValue text(cx), file(cx), error(cx);
  if (!TextToValue(cx, message, &text) || !TextToValue(cx, from, &file)) return false;
  JS::RootedString messageString(cx, text.toString()), fileString(cx, file.toString());
  JS::Rooted<mozilla::Maybe<JS::Value>> cause(cx, mozilla::Nothing());
  if (!JS::CreateError(cx, JSEXN_ERR, nullptr, fileString, line, column, nullptr, messageString, cause, &error)) {
    return false;
  }
  JS_SetPendingException(cx, error);
  return false;
}

// The line a JSON.parse message names ("... at line 3 column 5 ..."), 0 if none.
uint32_t LineOfJsonError(const std::string& message) {
  const size_t at = message.find(" at line ");
  return at == std::string::npos ? 0 : static_cast<uint32_t>(std::strtoul(message.c_str() + at + 9, nullptr, 10));
}

// Throws a SyntaxError for a file that is not JSON, named as its own.
bool ThrowJsonError(JSContext* cx, const std::string& path) {
  JS::RootedValue thrown(cx), message(cx), file(cx), error(cx);
  // With nothing pending the parse was stopped, and a thrown value that is no object has no
  // message to take over; both are passed on as they are.
  if (!JS_GetPendingException(cx, &thrown) || !thrown.isObject()) return false;
  JS_ClearPendingException(cx);
  JS::RootedObject parseError(cx, &thrown.toObject());
  std::string text;
  if (!JS_GetProperty(cx, parseError, "message", &message) || !ValueToText(cx, message, text) ||
      !TextToValue(cx, path, &file)) {
    return false;
  }
  JS::RootedString messageString(cx, message.toString()), fileString(cx, file.toString());
  JS::Rooted<mozilla::Maybe<JS::Value>> cause(cx, mozilla::Nothing());
  if (!JS::CreateError(cx, JSEXN_SYNTAXERR, nullptr, fileString, LineOfJsonError(text), 0, nullptr, messageString,
                       cause, &error)) {
    return false;
  }
  JS_SetPendingException(cx, error);
  return false;
}

// Parses a JSON file into its module's private object.
bool ParseJsonModule(JSContext* cx, const std::string& path, const std::string& bytes, JS::HandleObject holder) {
  JS::RootedValue text(cx), value(cx);
  if (!SourceTextToValue(cx, bytes, &text)) return false;
  JS::RootedString string(cx, text.toString());
  if (!JS_ParseJSON(cx, string, &value)) return ThrowJsonError(cx, path);
  return JS_DefineProperty(cx, holder, "json", value, JSPROP_READONLY);
}

JSObject* CompileModuleFile(JSContext* cx, const std::string& path, const std::string& bytes, JS::HandleObject holder) {
  if (!IsJsonModuleFile(path)) return CompileModuleText(cx, path, bytes);
  if (!ParseJsonModule(cx, path, bytes, holder)) return nullptr;
  return CompileModuleText(cx, path, kJsonModuleSource);
}

JSObject* ResolveImport(JSContext* cx, JS::HandleValue referencing, JS::HandleObject request) {
  ScriptContext* script = ScriptContext::FromContext(cx);
  JS::RootedString specifierString(cx, JS::GetModuleRequestSpecifier(cx, request));
  std::string from, specifier, path, why;
  if (!script || !specifierString || !StringToText(cx, specifierString, specifier) ||
      !FileOfPrivate(cx, referencing, from)) {
    return nullptr;
  }
  if (!ResolveModulePath(from, specifier, path, why)) {
    ThrowImportError(cx, *script, from, specifier, why);
    return nullptr;
  }
  JSObject* module = script->Modules().Load(cx, path, why);
  // A read error comes as text without an exception, so it is thrown here. An empty why means Load
  // left its own exception pending, such as a SyntaxError, which must be kept.
  if (!module && !why.empty()) ThrowImportError(cx, *script, from, specifier, why);
  return module;
}

// import(): the module is loaded, linked and evaluated now; the promise
// settles as its evaluation does.
bool ImportDynamically(JSContext* cx, JS::HandleValue referencing, JS::HandleObject request, JS::HandleObject promise) {
  JS::RootedObject module(cx, ResolveImport(cx, referencing, request));
  JS::RootedValue evaluation(cx);
  JS::RootedObject evaluated(cx);
  // Loading, linking and evaluation share one failure path. A module that fails while running
  // still evaluates to a promise, a rejected one, and so takes the first branch.
  if (module && JS::ModuleInstantiate(cx, module) && JS::ModuleEvaluate(cx, module, &evaluation) &&
      evaluation.isObject()) {
    evaluated = &evaluation.toObject();
  } else {
    JS::RootedValue error(cx);
    if (!JS_GetPendingException(cx, &error)) return false;  // stopped: nothing more runs
    JS_ClearPendingException(cx);
    // A rejected promise takes the place of the evaluation's, so that the script sees a failed
    // load or link as a rejection of its import() and not as a thrown exception.
    evaluated = JS::CallOriginalPromiseReject(cx, error);
    if (!evaluated) return false;
  }
  return JS::FinishDynamicModuleImport(cx, evaluated, referencing, request, promise);
}

// import.meta: the module's file as url, and a JSON module's value.
bool AddModuleMetadata(JSContext* cx, JS::HandleValue referencing, JS::HandleObject meta) {
  if (!referencing.isObject()) return true;
  JS::RootedObject holder(cx, &referencing.toObject());
  JS::RootedValue path(cx), json(cx);
  bool hasJson = false;
  // The test is whether json exists, not what it holds, so a file that contains just null still
  // exports null. Unlike url, json is not enumerable.
  return JS_GetProperty(cx, holder, "path", &path) && JS_DefineProperty(cx, meta, "url", path, JSPROP_ENUMERATE) &&
         JS_HasProperty(cx, holder, "json", &hasJson) &&
         (!hasJson || (JS_GetProperty(cx, holder, "json", &json) && JS_DefineProperty(cx, meta, "json", json, 0)));
}

// The reaction to a main module's evaluation failing after an await: its
// error becomes the script's, and the job stops, so the game ends with it.
bool RecordReason(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // No stack is captured, as it would show this handler and not the place of the failure.
  JS_SetPendingException(cx, args.get(0), JS::ExceptionStackBehavior::DoNotCapture);
  if (ScriptContext* script = ScriptContext::FromContext(cx)) script->ReportPendingException(cx);
  // Returning false with nothing pending is a stop that script can't catch, so the exception has
  // to be cleared, and only after it has been reported.
  JS_ClearPendingException(cx);
  return false;
}

// Sorts a main module's evaluation by its state now. A rejected one becomes a pending exception
// and false, a fulfilled one needs nothing more, and one still waiting at an await gets
// RecordReason as its rejection handler, so its failure is reported later although this returns
// true.
bool WatchEvaluation(JSContext* cx, JS::HandleObject evaluation) {
  if (JS::GetPromiseState(evaluation) == JS::PromiseState::Rejected) {
    JS::ThrowOnModuleEvaluationFailure(cx, evaluation, JS::ThrowModuleErrorsSync);
    return false;
  }
  if (JS::GetPromiseState(evaluation) == JS::PromiseState::Fulfilled) return true;
  JSFunction* record = JS_NewFunction(cx, RecordReason, 1, 0, "");
  if (!record) return false;
  JS::RootedObject onRejected(cx, JS_GetFunctionObject(record));
  return JS::AddPromiseReactions(cx, evaluation, nullptr, onRejected);
}

}  // namespace

// The hooks belong to the runtime, not to one script, so ResolveImport looks up the calling
// script's ScriptContext on each call.
void InstallModuleHooks(JSContext* cx) {
  JSRuntime* runtime = JS_GetRuntime(cx);
  JS::SetModuleResolveHook(runtime, ResolveImport);
  JS::SetModuleDynamicImportHook(runtime, ImportDynamically);
  JS::SetModuleMetadataHook(runtime, AddModuleMetadata);
}

// The cache goes by ScriptFileKey(path), while the private object keeps the path as given.
// Failures are not cached: a file that could not be read or compiled is tried again on the next
// call.
JSObject* ScriptModules::Load(JSContext* cx, const std::string& path, std::string& readError) {
  const std::string key = ScriptFileKey(path);
  const auto found = modules_.find(key);
  if (found != modules_.end()) return *found->second;
  std::string bytes;
  if (!ReadScriptFile(files_, path, bytes, readError)) return nullptr;
  // The holder is made before compiling because a JSON file's value is stored on it during that
  // step.
  JS::RootedObject holder(cx, NewFilePrivate(cx, path));
  if (!holder) return nullptr;
  JS::RootedObject module(cx, CompileModuleFile(cx, path, bytes, holder));
  if (!module) return nullptr;
  JS::SetModulePrivate(module, JS::ObjectValue(*holder));
  // The module is cached before its imports are resolved, which lets cycles end: if a.mjs imports
  // b.mjs and b.mjs imports a.mjs, the second request for a.mjs finds this entry. The persistent
  // root keeps the module alive until Clear.
  modules_.emplace(key, std::make_unique<JS::PersistentRootedObject>(cx, module));
  return module;
}

bool RunModuleFile(JSContext* cx, ScriptContext& script, const std::string& path, JS::MutableHandleObject exports,
                   std::string& readError) {
  JS::RootedObject module(cx, script.Modules().Load(cx, path, readError));
  JS::RootedValue evaluation(cx);
  if (!module || !JS::ModuleInstantiate(cx, module) || !JS::ModuleEvaluate(cx, module, &evaluation)) return false;
  if (evaluation.isObject()) {
    JS::RootedObject promise(cx, &evaluation.toObject());
    if (!WatchEvaluation(cx, promise)) return false;
  }
  // The namespace is handed out even while the module waits at an await; a let or const export
  // declared below that await can't be read until the module gets there.
  exports.set(JS::GetModuleNamespace(cx, module));
  return exports != nullptr;
}

// The holder has the same form as a module's, so FileOfPrivate reads both alike. It needs no root,
// as nothing allocates between making it and setting it.
bool MarkScriptFile(JSContext* cx, JS::HandleScript script, const std::string& path) {
  JSObject* holder = NewFilePrivate(cx, path);
  if (!holder) return false;
  JS::SetScriptPrivate(script, JS::ObjectValue(*holder));
  return true;
}

}  // namespace talvon
