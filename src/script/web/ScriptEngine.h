// The web player's script engine, as the shell holds it: QuickJS-ng in the
// game's worker (web/worker/script-adapter.js), started there before the
// core, and a ScriptHost that makes every script of a game a WebScript on
// it. The same names as the native engine's (script/ScriptEngine.h), which
// this header stands for in the web build.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/GameScript.h"
#include "script/LibraryCall.h"
#include "script/ScriptMemoryGuard.h"

namespace talvon {

struct Platform;

class ScriptHost final : public ScriptMaker, public library::ObjectHost {
 public:
  // `heapLimit`, held to kMinScriptHeapBytes..kMaxScriptHeapBytes, is
  // QuickJS-ng's. The scripts made here use the platform, which outlives
  // the host; while a script has loaded, the platform's due work is theirs.
  explicit ScriptHost(Platform& platform, size_t heapLimit = kDefaultScriptHeapBytes);
  ~ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  Platform& GetPlatform() const override { return platform_; }

  GameScriptPtr MakeScript(EngineInterface& engine, const GameScript* game) override;
  const ScriptFailure* LastFailure() const override { return failure_ ? &*failure_ : nullptr; }
  void RecordFailure(const ScriptFailure& failure) { failure_ = failure; }

  // The WebScripts alive, by the engine each was made for (ObjectHost).
  void AddScript(EngineInterface& engine) { engines_.push_back(&engine); }
  void RemoveScript(EngineInterface& engine);
  bool HasScriptOf(const EngineInterface& engine) const override;

 private:
  Platform& platform_;
  std::vector<EngineInterface*> engines_;
  std::optional<ScriptFailure> failure_;
};

// The host whose scripts the worker's adapter runs, which the adapter's calls
// into the core reach (they carry no pointer of the core's): the one
// ScriptHost alive, null while none is.
ScriptHost* AdapterHost();

// Nothing to start or shut down in the core: the worker has QuickJS-ng
// running before the core's main() begins.
class ScriptEngineLibrary {
 public:
  ScriptEngineLibrary() {}
};

}  // namespace talvon
