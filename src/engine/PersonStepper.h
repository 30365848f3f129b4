// The persons' part of each map frame, stepped as the party is: each
// person's update function, then its commands or its following; the party's
// own commands; what obstructs persons and what persons obstruct; the talk
// and touch functions the leader sets off; and the questions scripts ask
// about who stands where.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/GameBehaviour.h"
#include "engine/MapObjects.h"
#include "engine/Party.h"
#include "engine/PersonCommands.h"
#include "resources/Map.h"

namespace talvon {

class PersonStepper {
 public:
  // Calls a kept function with the person's name (empty for the party);
  // false when the frame must stop: the call changed the map or ended the game.
  using Caller = std::function<bool(const ScriptCallbackPtr& function, const std::string& person)>;

  PersonStepper(const Map& map, MapObjects& objects, Party& party, const GameBehaviour& behaviour)
      : map_(map), objects_(objects), party_(party), behaviour_(behaviour) {}

  // Each person present when the frame starts, in order: its update
  // function, then a frame of its commands (or, with none, of its
  // following). False when a call stopped the frame.
  bool StepPersons(const Caller& call);
  // A frame of the party's commands; false when a call stopped the frame.
  // `moved` says whether they moved the party.
  bool StepPartyCommands(const Caller& call, bool& moved);
  // The talk function of the person the leader faces when `talk` (the talk
  // key went down), then the touch function of each person the leader has
  // come to touch this frame. False when a call stopped the frame.
  bool Activate(bool talk, const Caller& call);

  // Whether a person has a talk function.
  bool HasTalkers() const;

  CommandQueue& PartyCommands() { return party_commands_; }
  // Drops the party's commands and every person's functions and commands:
  // they may hold the last use of a script that is going.
  void DropFunctions();

  // Whether something other than the person itself blocks it at (x, y):
  // its layer's tiles, obstructive doodads, the party's members and
  // obstructive persons on its layer; nothing for a person passing through.
  bool IsObstructed(const MapPerson& person, int x, int y) const;
  // Whether the party's leader is blocked there: the tiles and doodads, and
  // obstructive persons on the layer.
  bool IsPartyObstructed(const Spriteset& spriteset, int x, int y, int layer) const;

  // The first person whose base covers the point on the layer; null if none.
  const MapPerson* PersonAt(int x, int y, int layer) const;
  // The place of a person by name, or of the leader for an empty name;
  // false (and no place) if there is no such person or no party.
  bool PlaceOf(const std::string& name, PartyPlace& place, const Spriteset** spriteset = nullptr) const;
  // Whether a point 2 pixels beyond the base of the one (left, right,
  // above, below or a corner) lies in the base of the other, on one layer.
  bool IsTouching(const std::string& one, const std::string& other) const;

 private:
  class PersonBody;
  class PartyBody;

  bool StepPerson(MapPerson& person, const Caller& call);
  void Follow(MapPerson& person);
  bool TouchesLeader(const MapPerson& person) const;

  const Map& map_;
  MapObjects& objects_;
  Party& party_;
  const GameBehaviour& behaviour_;
  CommandQueue party_commands_;
};

// The eight points 2 pixels beyond a base centred on (x, y), in direction
// order (up, up-right, right, ... up-left).
// Without a spriteset (an empty party), the points 1 pixel from (x, y).
std::array<std::array<int64_t, 2>, 8> TouchPoints(const Spriteset* spriteset, int64_t x, int64_t y);

}  // namespace talvon
