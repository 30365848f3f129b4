// A script of the running game on QuickJS-ng, which runs in the worker beside
// the core (web/worker/script-adapter.js), each script in a world of its own
// there, as each ScriptContext has a global natively. What the runtime keeps
// of a script is kept here: the error it recorded, which ends the game with
// the native runtime's text, and the calls into it still running, which a
// release waits for.
#pragma once

#include <string>

#include "engine/GameScript.h"
#include "script/ScriptFailures.h"

namespace talvon {

class WebScript final : public GameScript {
 public:
  // `game`, the game's main script, makes this a map's script, whose world
  // gets `Game`, the main script's.
  explicit WebScript(const WebScript* game);
  WebScript(const WebScript&) = delete;
  WebScript& operator=(const WebScript&) = delete;

  // The script the adapter names by its id; null for one released.
  static WebScript* FromId(int id);
  int Id() const { return id_; }

  bool LoadScript(const std::string& path) override;
  bool CallFunction(const std::string& name) override;

  // Runs a call the adapter makes into this script on its own (a job, a
  // timer) as a call into it: an error it records ends the game. Nothing
  // runs once an error is recorded or the owner has released the script.
  template <typename Run>
  void RunAsCall(Run&& run) {
    if (error_recorded_ || destroy_requested_) return;
    CallGuard guard(*this);
    run();
    if (error_recorded_) EndGameWithError();
  }

  // Records an error of the engine (an exception, a failed compile) unless
  // one is recorded already: only the first counts.
  void ReportScriptError(const ScriptError& error);
  // Records an error raised by a library function, replacing any earlier one.
  void RaiseError(const std::string& message, const std::string& stack);
  bool HasError() const { return error_recorded_; }
  const ScriptError& Error() const { return error_; }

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

  int id_;
  const WebScript* game_;  // until loaded; null for the main script
  bool loaded_ = false;
  bool error_recorded_ = false;  // never cleared once set
  bool stack_written_ = false;
  ScriptError error_;
  int call_depth_ = 0;
  bool destroy_requested_ = false;
};

}  // namespace talvon
