// The web player's script host: every script of a game a WebScript on
// QuickJS-ng.
#include "script/ScriptHost.h"

#include "script/web/WebScript.h"

namespace talvon {

GameScriptPtr ScriptHost::MakeScript(const GameScript* game) {
  return GameScriptPtr(new WebScript(static_cast<const WebScript*>(game)));
}

const ScriptFailure* ScriptHost::LastFailure() const { return LastScriptFailure(); }

}  // namespace talvon
