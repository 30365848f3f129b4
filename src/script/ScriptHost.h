// The engine's way to the scripts, which the shell hands it: the script host
// of this build makes every script of a game (natively ScriptContexts on
// SpiderMonkey, ScriptHost.cpp), so the layers above know no script engine.
#pragma once

#include "engine/GameScript.h"

namespace talvon {

class ScriptHost : public ScriptMaker {
 public:
  GameScriptPtr MakeScript(const GameScript* game) override;
  const ScriptFailure* LastFailure() const override;
};

}  // namespace talvon
