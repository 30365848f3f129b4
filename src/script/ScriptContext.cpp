#include "script/ScriptContext.h"

#include <cstdio>
#include <vector>

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GlobalObject.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <jsfriendapi.h>
#include <mozilla/Utf8.h>

#include "engine/EngineAdditions.h"
#include "engine/EngineInterface.h"
#include "platform/host/Clock.h"
#include "platform/host/Terminal.h"
#include "script/LibraryAdapter.h"
#include "script/ScriptConstants.h"
#include "script/ScriptEngine.h"
#include "script/ScriptJobs.h"
#include "script/ScriptObject.h"
#include "script/ScriptRepeatable.h"
#include "script/ScriptSource.h"
#include "script/ScriptValues.h"

namespace talvon {

namespace {

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

}  // namespace

namespace {

// Evaluates one line of the context's own set-up code (file name empty).
bool EvaluateLine(JSContext* cx, const std::string& line) {
  JS::CompileOptions options(cx);
  options.setFileAndLine("", 0);
  JS::SourceText<mozilla::Utf8Unit> source;
  JS::RootedValue result(cx);
  return source.init(cx, line.data(), line.size(), JS::SourceOwnership::Borrowed) &&
         JS::Evaluate(cx, options, source, &result);
}

ScriptError OutOfMemoryError() {
  ScriptError error;
  error.message = "out of memory";
  return error;
}

}  // namespace

// Counts a call into the context while it runs; the outermost one to return
// carries out a destruction requested meanwhile.
class ScriptContext::CallGuard {
 public:
  explicit CallGuard(ScriptContext& script) : script_(script), engineCall_(script.host_) { ++script_.callDepth_; }
  ~CallGuard() {
    if (--script_.callDepth_ == 0 && script_.destroyRequested_) delete &script_;
  }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;

 private:
  ScriptContext& script_;
  ScriptEngineCall engineCall_;
};

void ScriptContextDeleter::operator()(ScriptContext* script) const { script->Release(); }

void ScriptContext::Release() {
  if (callDepth_ > 0) {
    destroyRequested_ = true;
  } else {
    delete this;
  }
}

ScriptContextPtr ScriptContext::Create(ScriptHost& host, EngineInterface& engine, const ScriptContext* game) {
  return ScriptContextPtr(new ScriptContext(host, engine, game));
}

ScriptContext::ScriptContext(ScriptHost& host, EngineInterface& engine, const ScriptContext* game)
    : host_(host),
      engine_(engine),
      additions_(AdditionsOf(engine)),
      timeOrigin_(host.GetPlatform().clock.GetTime()),
      game_(game) {
  host_.AddContext(engine_);
}

ScriptContext::~ScriptContext() {
  Unload();
  host_.RemoveContext(engine_);
}

ScriptContext* ScriptContext::FromContext(JSContext* cx) {
  JS::Realm* realm = js::GetContextRealm(cx);
  return realm ? static_cast<ScriptContext*>(JS::GetRealmPrivate(realm)) : nullptr;
}

ScriptContext* ScriptContext::Owning(JSObject* object) {
  JS::Realm* realm = JS::GetObjectRealmOrNull(object);
  return realm ? static_cast<ScriptContext*>(JS::GetRealmPrivate(realm)) : nullptr;
}

bool ScriptContext::LoadScript(const std::string& path) {
  JSContext* cx = host_.Context();
  if (!cx || global_.initialized()) return false;
  CallGuard guard(*this);
  if (!CreateGlobal(cx)) return false;
  bool loaded;
  {
    JSAutoRealm realm(cx, global_);
    if (!DefineLibrary(cx) || !DefineGame(cx)) {
      JS_ClearPendingException(cx);
      loaded = false;
    } else {
      loaded = RunFile(cx, path);
      if (!loaded) ReportPendingException(cx);
    }
  }
  if (loaded) {
    host_.Jobs().RunJobs();
    return true;
  }
  Unload();
  if (!errorRecorded_) return false;
  EndGameWithError();
  return true;
}

bool ScriptContext::CreateGlobal(JSContext* cx) {
  JS::RealmOptions options = ScriptRealmOptions();
  JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
  if (!global) {
    JS_ClearPendingException(cx);
    return false;
  }
  JS::SetRealmPrivate(JS::GetObjectRealmOrNull(global), this);
  bool ready;
  {
    JSAutoRealm realm(cx, global);
    ready = JS::InitRealmStandardClasses(cx);
  }
  if (!ready) {
    JS_ClearPendingException(cx);
    return false;
  }
  global_.init(cx, global);
  return true;
}

bool ScriptContext::DefineLibrary(JSContext* cx) {
  if (!DefineFunctionLibrary(cx, global_) || !EvaluateLine(cx, kColorFunctionSource)) return false;
  const host::RunStart* repeated = GetPlatform().clock.FrameClockStart();
  if (repeated && !DefineRepeatableRun(cx, *repeated)) return false;
  for (const ScriptConstant& constant : kScriptConstants) {
    if (!EvaluateLine(cx, std::string("this.") + constant.name + " = " + constant.value)) {
      return false;
    }
  }
  return true;
}

// Writable and configurable, as the constants are, so that a map script of
// its own `Game` (a var, a function, a let) simply has that instead.
bool ScriptContext::DefineGame(JSContext* cx) {
  const ScriptContext* game = game_;
  game_ = nullptr;
  if (!game || !game->Global()) return true;
  JS::RootedObject world(cx, game->exports_.initialized() ? game->exports_.get() : game->Global());
  return JS_WrapObject(cx, &world) && JS_DefineProperty(cx, global_, "Game", world, JSPROP_ENUMERATE);
}

// Compiles the file (UTF-8 or 8-bit text) and runs its top
// level. False when it cannot be read (the error is then recorded), does not
// compile, or its top level fails.
bool ScriptContext::RunFile(JSContext* cx, const std::string& path) {
  std::string readError;
  JS::RootedValue result(cx);
  JS::RootedObject exports(cx);
  if (IsModuleFile(path) ? RunModuleFile(cx, *this, path, &exports, readError)
                         : EvaluateFile(cx, path, &result, readError)) {
    if (exports) exports_.init(cx, exports);
    return true;
  }
  if (!readError.empty()) {
    ScriptError error;
    error.message = readError;
    error.fileName = path;
    ReportScriptError(error);
  }
  return false;
}

bool ScriptContext::EvaluateFile(JSContext* cx, const std::string& path, JS::MutableHandleValue result,
                                 std::string& readError) {
  std::string bytes;
  if (!ReadScriptFile(GetPlatform().files, path, bytes, readError)) return false;
  JS::RootedScript script(cx, CompileScriptText(cx, path, bytes));
  return script && MarkScriptFile(cx, script, path) && JS_ExecuteScript(cx, script, result);
}

bool ScriptContext::CallFunction(const std::string& name) {
  if (!global_.initialized()) return false;
  CallGuard guard(*this);
  if (!CallGlobalFunction(host_.Context(), name)) return false;
  host_.Jobs().RunJobs();
  if (errorRecorded_) EndGameWithError();
  return true;
}

bool ScriptContext::CallFromAnotherScript(JSContext* cx, const std::function<bool()>& call) {
  CallGuard guard(*this);
  const bool done = call();
  if (!done && !JS_IsExceptionPending(cx) && errorRecorded_) EndGameWithError();
  return done;
}

// A script that has recorded an error runs no more of its code (the error
// is ending the game), nor does one that its owner has released.
void ScriptContext::RunJob(JSContext* cx, JS::HandleObject job, const JS::HandleValueArray& args) {
  if (errorRecorded_ || destroyRequested_) return;
  CallGuard guard(*this);
  {
    JSAutoRealm realm(cx, job);
    JS::RootedValue result(cx);
    if (!JS::Call(cx, JS::UndefinedHandleValue, job, args, &result)) {
      ReportPendingException(cx);
    }
  }
  if (errorRecorded_) EndGameWithError();
}

bool ScriptContext::CallGlobalFunction(JSContext* cx, const std::string& name) {
  JSAutoRealm realm(cx, global_);
  JS::RootedObject holder(cx, global_);
  bool exported = false;
  if (exports_.initialized() && !JS_HasProperty(cx, exports_, name.c_str(), &exported)) {
    JS_ClearPendingException(cx);
    return false;
  }
  if (exported) holder = exports_;
  JS::RootedValue function(cx);
  if (!JS_GetProperty(cx, holder, name.c_str(), &function)) {
    JS_ClearPendingException(cx);
    return false;
  }
  if (function.isUndefined()) return false;
  JS::RootedValue result(cx);
  if (!JS_CallFunctionValue(cx, global_, function, JS::HandleValueArray::empty(), &result)) {
    ReportPendingException(cx);
  }
  return true;
}

// A failed compile or call with an exception pending: the exception becomes
// the recorded error. With none pending the script was stopped on purpose (a
// library function returned false) and whoever stopped it has recorded what
// there is to record.
void ScriptContext::ReportPendingException(JSContext* cx) {
  if (!JS_IsExceptionPending(cx)) return;
  if (errorRecorded_) {
    JS_ClearPendingException(cx);
    return;
  }
  JS::ExceptionStack exception(cx);
  if (!JS::StealPendingExceptionStack(cx, &exception)) {
    JS_ClearPendingException(cx);
    ReportScriptError(OutOfMemoryError());
    return;
  }
  JS::ErrorReportBuilder builder(cx);
  if (!builder.init(cx, exception, JS::ErrorReportBuilder::WithSideEffects)) {
    JS_ClearPendingException(cx);
    ReportScriptError(OutOfMemoryError());
    return;
  }
  const JSErrorReport* report = builder.report();
  ScriptError error;
  if (const char* message = builder.toStringResult().c_str()) error.message = Utf8ToText(message);
  if (report->filename) error.fileName = report->filename;
  error.lineNumber = static_cast<int32_t>(report->lineno);
  if (report->linebuf()) error.sourceLine = Utf16ToText(report->linebuf(), report->linebufLength());
  // A rethrown error (a promise's reason) carries the stack it was made with.
  JS::RootedObject stack(cx, exception.stack());
  if (!stack && exception.exception().isObject()) {
    JS::RootedObject thrown(cx, &exception.exception().toObject());
    stack = JS::ExceptionStackOrNull(thrown);
  }
  error.stack = StackText(cx, stack);
  ReportScriptError(error);
}

// The text names no file or line, as ever; the stack of the calling script
// goes to standard error like any other error's.
void ScriptContext::RaiseError(const std::string& message) {
  errorRecorded_ = true;
  error_ = ScriptError();
  error_.message = message;
  JSContext* cx = host_.Context();
  if (!cx || !js::GetContextRealm(cx)) return;  // no script is running
  JS::RootedObject stack(cx);
  if (JS::CaptureCurrentStack(cx, &stack)) {
    error_.stack = StackText(cx, stack);
  } else {
    JS_ClearPendingException(cx);
  }
}

// The stack is taken first: its top frame names the line that was running.
// Where memory is too short even for the stack, the line alone is named.
void ScriptContext::ReportOutOfMemory(JSContext* cx) {
  if (errorRecorded_) return;
  ScriptError error = OutOfMemoryError();
  JS::RootedValue pending(cx);
  const bool hadException = JS_GetPendingException(cx, &pending);
  JS::RootedObject stack(cx);
  if (JS::CaptureCurrentStack(cx, &stack) && stack) error.stack = StackText(cx, stack);
  JS_ClearPendingException(cx);
  if (hadException) JS_SetPendingException(cx, pending, JS::ExceptionStackBehavior::DoNotCapture);
  JS::AutoFilename fileName;
  unsigned line = 0;
  if (JS::DescribeScriptedCaller(cx, &fileName, &line) && fileName.get()) {
    error.fileName = fileName.get();
    error.lineNumber = static_cast<int32_t>(line);
  }
  ReportScriptError(error);
}

void ScriptContext::ReportScriptError(const ScriptError& error) {
  if (errorRecorded_) return;
  errorRecorded_ = true;
  error_ = error;
}

// The error's text ends the game; game makers find its stack on standard
// error, written now, before anything else can end the run.
void ScriptContext::EndGameWithError() {
  const ScriptFailure failure = FailureOf(error_, stackWritten_);
  host_.RecordFailure(failure);
  engine_.ExitMessage(failure.text);
}

double ScriptContext::PerformanceNow() const {
  return static_cast<uint32_t>(GetPlatform().clock.GetGameTime() - timeOrigin_);
}

void ScriptContext::EndGameWithPendingException(JSContext* cx) {
  if (errorRecorded_ || destroyRequested_) return JS_ClearPendingException(cx);
  CallGuard guard(*this);
  ReportPendingException(cx);
  if (errorRecorded_) EndGameWithError();
}

void ScriptContext::EndGameWithError(const ScriptError& error) {
  if (errorRecorded_ || destroyRequested_) return;
  ReportScriptError(error);
  EndGameWithError();
}

std::string ScriptContext::BuildErrorText() const { return ErrorText(error_); }

JSObject* ScriptContext::NativePrototype(JSContext* cx, const JSClass* cls, const library::LibraryObject* type) {
  for (const auto& [kind, prototype] : prototypes_) {
    if (kind == cls) return *prototype;
  }
  JSObject* prototype = NewNativePrototype(cx, cls, type);
  if (prototype) prototypes_.emplace_back(cls, std::make_unique<JS::PersistentRootedObject>(cx, prototype));
  return prototype;
}

void ScriptContext::Unload() {
  if (!global_.initialized()) return;
  JSContext* cx = host_.Context();
  host_.Jobs().Discard(*this);
  prototypes_.clear();
  modules_.Clear();
  if (exports_.initialized()) exports_.reset();
  // Work of the engine's own that settles one of this script's promises
  // later (a WebAssembly compilation) then finds no script to queue jobs for.
  JS::Realm* realm = JS::GetObjectRealmOrNull(global_);
  JS::SetRealmPrivate(realm, nullptr);
  // What other scripts still hold of this one (a map's function the main
  // script kept) becomes a dead object, which throws when touched, rather
  // than code running with no script around it; and this world lets go of
  // theirs.
  js::NukeCrossCompartmentWrappers(cx, js::AllCompartments(), realm, js::NukeWindowReferences, js::NukeAllReferences);
  global_.reset();
  JS_GC(cx);
}

}  // namespace talvon
