// Operations of the running game beyond the EngineInterface's fixed slots:
// the party's place, the map engine's render hooks, the game's own exit and
// what its game.inf asks beyond the defaults.
// The game engine implements them beside that interface; a script finds them
// on the engine it was made for (AdditionsOf).
#pragma once

#include <string>

#include "engine/EngineInterface.h"
#include "engine/GameBehaviour.h"
#include "engine/Party.h"

namespace talvon {

class MapEngine;
class Spriteset;

class EngineAdditions {
 public:
  // Game-script functions called over every map frame drawn, before its flip.
  virtual void AddRenderHook(const std::string& function) = 0;
  virtual void RemoveRenderHook(const std::string& function) = 0;
  // The leader's place; all zero without a map or a party.
  virtual PartyPlace GetPartyPlace() = 0;
  // Places the leader and its followers (on its spot, or in a line behind
  // it); nothing without a map or a party. A place refused leaves the party
  // where it is, for the caller to say why.
  virtual PlaceRefusal SetPartyPlace(const PartyPlace& place, bool in_line) = 0;
  // ExitMessage as the game's script calls it: the game ends as it chose,
  // which, unlike a message of the runtime (an error), fails no headless run.
  virtual void GameExitMessage(const std::string& message) = 0;
  // Read when the game starts; the defaults before.
  virtual const GameBehaviour& GetBehaviour() const = 0;
  // The map engine, for the calls on the current map's persons and camera;
  // null for an engine without one.
  virtual MapEngine* GetMapEngine() = 0;
  // The spriteset of "spritesets/<name>" from the cache the map engine and
  // the party share, kept loaded from the first call until the game ends;
  // null when it can't be loaded.
  virtual const Spriteset* KeepSpriteset(const std::string& name) = 0;

 protected:
  ~EngineAdditions() = default;
};

// The engine's additions; null when it has none.
inline EngineAdditions* AdditionsOf(EngineInterface& engine) { return dynamic_cast<EngineAdditions*>(&engine); }

}  // namespace talvon
