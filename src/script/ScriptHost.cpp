#include "script/ScriptHost.h"

#include "script/ScriptContext.h"

namespace talvon {

// The engine's scripts are all made here, so `game` is a ScriptContext.
GameScriptPtr ScriptHost::MakeScript(const GameScript* game) {
  return GameScriptPtr(ScriptContext::Create(static_cast<const ScriptContext*>(game)).release());
}

const ScriptFailure* ScriptHost::LastFailure() const { return LastScriptFailure(); }

}  // namespace talvon
