// The scripts of the running game as the engine drives them: a file loaded,
// its global functions called by name. The engine makes them through a
// ScriptMaker, which the script host implements, so that the engine knows
// nothing of the script engine behind them.
#pragma once

#include <memory>
#include <string>

namespace talvon {

class EngineInterface;

class GameScript {
 public:
  // Runs the file's top level. True when loaded, and also when the load
  // failed with an error the script recorded (it has ended the game with
  // it); false when it failed without one.
  virtual bool LoadScript(const std::string& path) = 0;
  // Calls the global function with no arguments; false if the script is not
  // loaded or has no function of the name.
  virtual bool CallFunction(const std::string& name) = 0;

 protected:
  virtual ~GameScript() = default;

 private:
  friend struct GameScriptRelease;
  // Ends the script: at once, or, while a call into it is running (a map
  // script whose trigger changes the map), as that call returns.
  virtual void Release() = 0;
};

struct GameScriptRelease {
  void operator()(GameScript* script) const { script->Release(); }
};
// The owner must not touch the script after letting go of it.
using GameScriptPtr = std::unique_ptr<GameScript, GameScriptRelease>;

// The last script error that ended a game in this run: its text and its
// JavaScript stack.
struct ScriptFailure {
  std::string text;
  std::string stack;
};

class ScriptMaker {
 public:
  // A script of the engine's game, which its library functions act on.
  // `game` is the game's main script, which a map's script reaches (its
  // `Game`); null for the main script itself.
  virtual GameScriptPtr MakeScript(EngineInterface& engine, const GameScript* game) = 0;
  // Null while no script error has ended a game.
  virtual const ScriptFailure* LastFailure() const = 0;

 protected:
  ~ScriptMaker() = default;
};

}  // namespace talvon
