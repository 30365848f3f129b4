/*
 * Carries a game's scripts between the core and the worker's adapter. Calls go out through the
 * EM_JS functions and come back through the exported ones, and both name a script by its id, not
 * by a pointer. LoadScript must open a script's world before CallFunction can reach it. An error
 * is only recorded where it happens; the game ends later, from the load, the call or the leave
 * that was running. A depth count shared by CallGuard, EnterCall and LeaveCall puts off a Release
 * made while the script runs.
 */
#include "script/web/WebScript.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/EngineAdditions.h"
#include "engine/EngineInterface.h"
#include "platform/Platform.h"
#include "platform/host/Terminal.h"
#include "script/ScriptConstants.h"
#include "script/ScriptFile.h"
#include "script/web/WebLibrary.h"

namespace talvon {
namespace {

std::map<int, WebScript*> scripts;
// Starts at 1 because LoadScript passes 0 for "no game script".
int next_id = 1;

// The adapter's side of a script (web/worker/script-adapter.js): its world
// made and dropped, a file's text run in it, a global function called.
// Texts go as 8-bit bytes, the path as it is named to the game.
// clang-format off
EM_JS(void, talvon_script_define_code, (const char* source), {
  Module.talvon.scripts.defineCode(UTF8ToString(source));
});
EM_JS(void, talvon_script_define_repeatable, (const char* source), {
  Module.talvon.scripts.defineRepeatable(UTF8ToString(source));
});
// A run that repeats passes an object even for seed 0, so the adapter can tell it from null, a run
// that doesn't.
EM_JS(void, talvon_script_open, (int id, int game_id, int repeats, double seed, const void* host), {
  Module.talvon.scripts.open(id, game_id, repeats ? { seed } : null, host);
});
EM_JS(void, talvon_script_close, (int id), { Module.talvon.scripts.close(id); });
// slice copies the bytes, so what the adapter keeps doesn't depend on the core's strings, which go
// when the load ends.
EM_JS(int, talvon_script_load, (int id, const char* path, int path_size, const char* text, int text_size), {
  return Module.talvon.scripts.load(id, HEAPU8.slice(path, path + path_size), HEAPU8.slice(text, text + text_size));
});
EM_JS(int, talvon_script_call, (int id, const char* name, int name_size), {
  return Module.talvon.scripts.call(id, HEAPU8.slice(name, name + name_size));
});
EM_JS(void, talvon_scripts_run_jobs, (), { Module.talvon.scripts.runJobs(); });
EM_JS(void, RunDueScriptWork, (), { Module.talvon.scripts.runDue(); });
EM_JS(void, RunFrameScriptWork, (), { Module.talvon.scripts.runFrame(); });
EM_JS(double, talvon_scripts_until_due, (), { return Module.talvon.scripts.untilDue(); });
EM_JS(void, talvon_script_clear_timer, (int id, double timer), { Module.talvon.scripts.clearTimer(id, timer); });
EM_JS(void, talvon_script_cancel_frame, (int id, double frame), { Module.talvon.scripts.cancelFrame(id, frame); });
// clang-format on

// Milliseconds until the scripts' next work falls due (DueWork.h): 0 when
// some is due now, UINT32_MAX when none waits.
uint32_t UntilScriptWorkDue() {
  const double until = talvon_scripts_until_due();
  // A negative answer means nothing waits. The cap keeps a very long wait from reading as none:
  // 5000000000 becomes 4294967294. The cast drops fractions, so 0.4 counts as due now.
  return until < 0 ? UINT32_MAX : static_cast<uint32_t>(std::min<double>(until, UINT32_MAX - 1));
}

// The set-up code every script's world runs first, in order, handed over
// once: Color, then the constants; and the function a run that repeats
// calls.
void DefineOnce() {
  static bool defined = false;
  if (defined) return;
  defined = true;
  talvon_script_define_code(kColorFunctionSource);
  for (const ScriptConstant& constant : kScriptConstants) {
    talvon_script_define_code((std::string("this.") + constant.name + " = " + constant.value).c_str());
  }
  talvon_script_define_repeatable(kRepeatableRunSource);
  DefineWebLibrary();
}

std::string Text(const char* bytes, int size) { return std::string(bytes, static_cast<size_t>(size)); }

}  // namespace

// What the adapter calls in the core: the game's date for a run that
// repeats, and an error a script recorded there.
extern "C" {

EMSCRIPTEN_KEEPALIVE double talvon_game_date() {
  const ScriptHost* host = AdapterHost();
  return host ? host->GetPlatform().clock.GetGameDate() : 0;
}

EMSCRIPTEN_KEEPALIVE double talvon_clock() {
  const ScriptHost* host = AdapterHost();
  return host ? host->GetPlatform().clock.GetTime() : 0;
}

// performance.now() of the script, as its animation frames get it.
EMSCRIPTEN_KEEPALIVE double talvon_script_now(int id) {
  WebScript* script = WebScript::FromId(id);
  return script ? WebScript::LibraryCaller(*script).Now() : 0;
}

// Each enter that gives 1 needs one leave. After a 0 there must be none, as the depth was not
// raised.
EMSCRIPTEN_KEEPALIVE int talvon_script_enter(int id) {
  WebScript* script = WebScript::FromId(id);
  return script && script->EnterCall();
}

EMSCRIPTEN_KEEPALIVE void talvon_script_leave(int id) {
  if (WebScript* script = WebScript::FromId(id)) script->LeaveCall();
}

// A line of a script's console, UTF-8, on standard error.
EMSCRIPTEN_KEEPALIVE void talvon_print_line(const char* line, int size) {
  host::PrintForTerminal(stderr, std::string(line, static_cast<size_t>(size)));
}

EMSCRIPTEN_KEEPALIVE void talvon_script_error(int id, const char* message, int message_size, const char* file,
                                              int file_size, int line, const char* source, int source_size,
                                              const char* stack, int stack_size) {
  WebScript* script = WebScript::FromId(id);
  if (!script) return;
  ScriptError error;
  error.message = Text(message, message_size);
  error.fileName = Text(file, file_size);
  error.lineNumber = line;
  error.sourceLine = Text(source, source_size);
  error.stack = Text(stack, stack_size);
  script->ReportScriptError(error);
}

}  // extern "C"

double WebScript::LibraryCaller::Now() {
  return static_cast<uint32_t>(script_.host_.GetPlatform().clock.GetGameTime() - script_.time_origin_);
}

void WebScript::LibraryCaller::ClearTimer(double id) { talvon_script_clear_timer(script_.id_, id); }

void WebScript::LibraryCaller::CancelAnimationFrame(double id) { talvon_script_cancel_frame(script_.id_, id); }

WebScript::CallGuard::CallGuard(WebScript& script) : script_(script) { ++script_.call_depth_; }

// Deletes the script when the outermost guard ends, so nothing may touch the script after that.
// With Release called at depth 1, the flag is set and this takes the depth to 0.
WebScript::CallGuard::~CallGuard() {
  if (--script_.call_depth_ == 0 && script_.destroy_requested_) delete &script_;
}

WebScript::WebScript(ScriptHost& host, EngineInterface& engine, const WebScript* game)
    : host_(host),
      engine_(engine),
      additions_(AdditionsOf(engine)),
      id_(next_id++),
      game_(game),
      pacing_(host.GetPlatform().clock),
      time_origin_(host.GetPlatform().clock.GetTime()) {
  scripts[id_] = this;
  host_.AddScript(engine_);
}

// The id and the host's entry go first, so a call back during the close finds no script. A script
// that isn't loaded has no world to close.
WebScript::~WebScript() {
  scripts.erase(id_);
  host_.RemoveScript(engine_);
  if (loaded_) talvon_script_close(id_);
}

WebScript* WebScript::FromId(int id) {
  const auto found = scripts.find(id);
  return found == scripts.end() ? nullptr : found->second;
}

// The caller must treat the script as gone either way.
void WebScript::Release() {
  if (call_depth_ > 0) {
    destroy_requested_ = true;
  } else {
    delete this;
  }
}

// True means the load was dealt with, even if by ending the game with an error. False means the
// script was already loaded, or its text didn't run and left no error.
bool WebScript::LoadScript(const std::string& path) {
  if (loaded_) return false;
  CallGuard guard(*this);
  // The game script's pointer is needed only up to here. A second try after a failed load passes
  // 0.
  const int game = game_ && game_->loaded_ ? game_->id_ : 0;
  game_ = nullptr;
  std::string text, read_error;
  Platform& platform = host_.GetPlatform();
  if (!ReadScriptFile(platform.files, path, text, read_error)) {
    ScriptError error;
    error.message = read_error;
    error.fileName = path;
    ReportScriptError(error);
    EndGameWithError();
    return true;
  }
  DefineOnce();
  platform.due_work.SetHook(DueWorkHook{RunDueScriptWork, UntilScriptWorkDue, RunFrameScriptWork});
  const host::RunStart* repeated = platform.clock.FrameClockStart();
  // The adapter gets the host as a bare pointer and talvon_library_release takes it back as an
  // ObjectHost. ScriptHost has two bases, so without the cast the address could be the wrong one.
  talvon_script_open(id_, game, repeated != nullptr, repeated ? repeated->seed : 0,
                     static_cast<const library::ObjectHost*>(&host_));
  // Set before the text runs, so that a CallFunction made during the load isn't refused.
  loaded_ = true;
  const bool ran = talvon_script_load(id_, path.data(), static_cast<int>(path.size()), text.data(),
                                      static_cast<int>(text.size())) != 0;
  if (ran) {
    talvon_scripts_run_jobs();
    return true;
  }
  // Clearing loaded_ keeps the destructor from closing the world again.
  talvon_script_close(id_);
  loaded_ = false;
  if (!error_recorded_) return false;
  EndGameWithError();
  return true;
}

bool WebScript::CallFunction(const std::string& name) {
  if (!loaded_) return false;
  CallGuard guard(*this);
  if (!talvon_script_call(id_, name.data(), static_cast<int>(name.size()))) return false;
  // Jobs run before the error check, so an error recorded in one ends the game too.
  talvon_scripts_run_jobs();
  if (error_recorded_) EndGameWithError();
  return true;
}

// The first error is kept; later ones are dropped.
void WebScript::ReportScriptError(const ScriptError& error) {
  if (error_recorded_) return;
  error_recorded_ = true;
  error_ = error;
}

// Unlike ReportScriptError, this replaces an earlier error, and starts afresh so that no old file
// or line stays with the new message.
void WebScript::RaiseError(const std::string& message, const std::string& stack) {
  error_recorded_ = true;
  error_ = ScriptError();
  error_.message = message;
  error_.stack = stack;
}

bool WebScript::EnterCall() {
  if (error_recorded_ || destroy_requested_) return false;
  ++call_depth_;
  return true;
}

void WebScript::LeaveCall() {
  // Comes before the depth drops, so a Release made while the game ends can't delete the script
  // under this method.
  if (error_recorded_) EndGameWithError();
  if (--call_depth_ == 0 && destroy_requested_) delete this;
}

void WebScript::EndGameWithError() {
  const ScriptFailure failure = FailureOf(error_, stack_written_);
  // Recorded before the engine is told, so LastFailure already has it when ExitMessage runs.
  host_.RecordFailure(failure);
  engine_.ExitMessage(failure.text);
}

}  // namespace talvon
