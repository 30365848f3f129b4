// A script of the running game on QuickJS-ng, which runs in the worker beside
// the core (web/worker/script-adapter.js), each script in a world of its own
// there, as each ScriptContext has a global natively. What the runtime keeps
// of a script is kept here: the error it recorded, which ends the game with
// the native runtime's text, and the calls into it still running, which a
// release waits for.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/GameScript.h"
#include "script/LibraryCall.h"
#include "script/ScriptEngine.h"
#include "script/ScriptFailures.h"

namespace talvon {

class EngineAdditions;

class WebScript final : public GameScript {
 public:
  // A script of the engine's game, on the host. `game`, the game's main
  // script, makes this a map's script, whose world gets `Game`, the main
  // script's.
  WebScript(ScriptHost& host, EngineInterface& engine, const WebScript* game);
  WebScript(const WebScript&) = delete;
  WebScript& operator=(const WebScript&) = delete;

  // The calling script as a library call's body reaches it.
  class LibraryCaller final : public library::Caller {
   public:
    explicit LibraryCaller(WebScript& script)
        : Caller(script.pacing_, script.engine_, script.additions_, script.host_.GetPlatform()), script_(script) {}
    double Now() override;
    void ClearTimer(double id) override;
    void CancelAnimationFrame(double id) override;

   private:
    WebScript& script_;
  };

  // The script the adapter names by its id; null for one released.
  static WebScript* FromId(int id);
  int Id() const { return id_; }

  bool LoadScript(const std::string& path) override;
  bool CallFunction(const std::string& name) override;

  // A call the adapter makes into this script on its own (a job, a timer, a
  // kept function), counted as a call into it: an error it records ends the
  // game as it returns. Nothing runs once an error is recorded or the owner
  // has released the script: EnterCall is false then. LeaveCall may destroy
  // the script (a release waited for the call).
  bool EnterCall();
  void LeaveCall();

  // Records an error of the engine (an exception, a failed compile) unless
  // one is recorded already: only the first counts.
  void ReportScriptError(const ScriptError& error);
  // Records an error raised by a library function, replacing any earlier one.
  void RaiseError(const std::string& message, const std::string& stack);
  bool HasError() const { return error_recorded_; }
  const ScriptError& Error() const { return error_; }

  // The files RequireScript has run here (ScriptFileKey).
  std::set<std::string>& RequiredScripts() { return required_scripts_; }

 private:
  class CallGuard {
   public:
    explicit CallGuard(WebScript& script);
    ~CallGuard();
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

   private:
    WebScript& script_;
  };

  ~WebScript() override;
  void Release() override;
  void EndGameWithError();

  ScriptHost& host_;
  EngineInterface& engine_;
  EngineAdditions* additions_;
  int id_;
  const WebScript* game_;  // until loaded; null for the main script
  FramePacing pacing_;
  uint32_t time_origin_;
  std::set<std::string> required_scripts_;
  bool loaded_ = false;
  bool error_recorded_ = false;  // never cleared once set
  bool stack_written_ = false;
  ScriptError error_;
  int call_depth_ = 0;
  bool destroy_requested_ = false;
};

}  // namespace talvon
