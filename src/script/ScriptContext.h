// One script file with everything needed to run it: a global object of its
// own (in its own compartment of its host's script engine) holding the
// function library, the Color function and the colour and key constants. It
// is made for one game engine, whose operations its library functions call,
// and records the first script error that happens in it and turns it into
// the text that ends that game.
//
// Ownership and lifetime. A ScriptContext is made by Create() and owned
// through a ScriptContextPtr. Releasing that pointer while a call into the
// context is still running (a map script whose trigger changes the map, so the
// map engine drops the old map script from inside its own call) does not
// destroy the context at once: it is marked, and the outermost LoadScript or
// CallFunction into it destroys it as it returns. Either way the owner must
// not touch the context after releasing its pointer.
//
// Destroying a context drops its global object and runs a full garbage
// collection, so every object of that script is finalised then (open file
// objects write their save files).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <jsapi.h>

#include "engine/GameScript.h"
#include "platform/Platform.h"
#include "script/LibraryCall.h"
#include "script/ScriptEngine.h"
#include "script/ScriptFailures.h"
#include "script/ScriptModules.h"

namespace talvon {

class EngineAdditions;
class EngineInterface;

class ScriptContext;

struct ScriptContextDeleter {
  void operator()(ScriptContext* script) const;
};
using ScriptContextPtr = std::unique_ptr<ScriptContext, ScriptContextDeleter>;

class ScriptContext : public GameScript {
 public:
  // A script of the engine's game on the host, which both outlive it.
  // `game`, the game's main script, makes this a map's script: its global
  // gets `Game`, the main script's world as the runtime calls into it (the
  // namespace a module exports, else the global object), wrapped. `game`
  // is read as this script loads, and must live until then.
  static ScriptContextPtr Create(ScriptHost& host, EngineInterface& engine, const ScriptContext* game = nullptr);

  // The context whose script is running on cx (the one a library function
  // was called from); null outside any script.
  static ScriptContext* FromContext(JSContext* cx);
  // The context an object of a script belongs to; null for none.
  static ScriptContext* Owning(JSObject* object);

  // Makes the global object with the library, Color and the constants,
  // compiles the file (UTF-8 or 8-bit text) and runs its top level. True when loaded,
  // and also when the load failed with a recorded error, whose text has then
  // gone to the engine's ExitMessage; false when it failed without one.
  // Called once per context.
  bool LoadScript(const std::string& path) override;

  // Calls the global function with no arguments (for a module, the function
  // it exports by that name, else the global one). False if the context is
  // not loaded or the name is undefined. A recorded error (from this call or an
  // earlier one) then goes to the engine's ExitMessage.
  bool CallFunction(const std::string& name) override;

  // A call into this script from another script's world, made by `call`
  // (ScriptBoundary.h). It counts as a call into this context, so that
  // releasing the context waits for it; and when it stopped the script
  // with an error recorded here (a library function's, not an exception,
  // which the caller's world sees), the game ends with that error at once,
  // reported where it happened, instead of when this script next returns
  // to the engine.
  bool CallFromAnotherScript(JSContext* cx, const std::function<bool()>& call);

  // Runs a job of this script (a promise reaction, a timer: ScriptJobs.h)
  // as a call into it with the arguments: an error it records goes to the
  // engine's ExitMessage. Nothing runs once an error is recorded or
  // the owner has released the context.
  void RunJob(JSContext* cx, JS::HandleObject job, const JS::HandleValueArray& args);

  // Runs a script file in this context's global, read and compiled as the
  // main script is; result is its completion value. False when it cannot be
  // read (readError then says why, and no exception is pending) or when it
  // throws or is stopped.
  bool EvaluateFile(JSContext* cx, const std::string& path, JS::MutableHandleValue result, std::string& readError);

  // The files RequireScript has run here (by name, as LibraryScripts.cpp
  // compares them).
  std::set<std::string>& RequiredScripts() { return requiredScripts_; }

  // The modules loaded here.
  ScriptModules& Modules() { return modules_; }
  // An error that no call into this script is unwinding (a promise
  // rejected with no handler) ends the game as an uncaught one does: the
  // pending exception (cleared), or the error given. Nothing is recorded
  // once an error is, or once the owner has released the context.
  void EndGameWithPendingException(JSContext* cx);
  void EndGameWithError(const ScriptError& error);

  // Records an error raised by a library function, replacing any earlier one.
  void RaiseError(const std::string& message);

  // Records an error of the engine (compiling, running, out of memory) unless
  // one is already recorded: only the first counts.
  void ReportScriptError(const ScriptError& error);

  // Records "out of memory" at the running script's line, with its stack,
  // unless an error is already recorded; no exception is touched.
  void ReportOutOfMemory(JSContext* cx);

  // Records the pending exception as the script's error (ReportScriptError)
  // and clears it; with none pending the script was stopped on purpose and
  // whoever stopped it has recorded what there is to record.
  void ReportPendingException(JSContext* cx);

  // "Script error in '<file>', line: <n>\n\n<message>\n<source line>\n".
  std::string BuildErrorText() const;

  // Milliseconds on the game's clock since the context was made: what
  // performance.now() and animation-frame callbacks see.
  double PerformanceNow() const;

  bool HasError() const { return errorRecorded_; }
  const ScriptError& Error() const { return error_; }
  FramePacing& Pacing() { return pacing_; }

  // The game engine the script was made for, and its additions (null for an
  // engine without them).
  EngineInterface& Engine() const { return engine_; }
  EngineAdditions* Additions() const { return additions_; }
  // The host whose engine runs the script.
  ScriptHost& Host() const { return host_; }
  // The platform's parts (files, screen, input, the clock) the library
  // functions called from the script use: the host's.
  Platform& GetPlatform() const { return host_.GetPlatform(); }

  // The prototype this script's objects of a native class share
  // (ScriptObject.h), made on first use; null with an exception pending if
  // it cannot be made.
  JSObject* NativePrototype(JSContext* cx, const JSClass* cls, const library::LibraryObject* type);

  // The global object; null while no script is loaded.
  JSObject* Global() const { return global_.initialized() ? global_.get() : nullptr; }

  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

 private:
  friend struct ScriptContextDeleter;
  class CallGuard;

  ScriptContext(ScriptHost& host, EngineInterface& engine, const ScriptContext* game);
  ~ScriptContext() override;
  void Release() override;

  bool CreateGlobal(JSContext* cx);
  bool DefineLibrary(JSContext* cx);
  bool DefineGame(JSContext* cx);
  bool RunFile(JSContext* cx, const std::string& path);
  bool CallGlobalFunction(JSContext* cx, const std::string& name);
  void EndGameWithError();
  void Unload();

  ScriptHost& host_;
  EngineInterface& engine_;
  EngineAdditions* const additions_;
  FramePacing pacing_{host_.GetPlatform().clock};
  JS::PersistentRootedObject global_;
  // Rooted with the global and dropped with it.
  std::vector<std::pair<const JSClass*, std::unique_ptr<JS::PersistentRootedObject>>> prototypes_;
  bool errorRecorded_ = false;  // never cleared once set
  bool stackWritten_ = false;   // the recorded error's stack went to standard error
  ScriptError error_;
  std::set<std::string> requiredScripts_;
  ScriptModules modules_{host_.GetPlatform().files};
  JS::PersistentRootedObject exports_;  // the main script's namespace, when it is a module
  uint32_t timeOrigin_;
  int callDepth_ = 0;  // calls into this context now running
  bool destroyRequested_ = false;
  const ScriptContext* game_;  // until loaded; null for the main script
};

}  // namespace talvon
