// The current map's persons and doodads, each with the spriteset it is drawn
// with, and the boxes through which doodads block and are touched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Party.h"
#include "engine/PersonCommands.h"
#include "engine/ScriptCallback.h"
#include "resources/MapFile.h"
#include "resources/Spriteset.h"
#include "resources/SpritesetCache.h"

namespace talvon {

// A rectangle of map pixels, bounds included.
struct PixelBox {
  int64_t left;
  int64_t top;
  int64_t right;
  int64_t bottom;

  bool Overlaps(const PixelBox& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
  bool Contains(int64_t x, int64_t y) const { return Overlaps(PixelBox{x, y, x, y}); }
};

// A person of the map file or one a script made: a character that stands
// where it is put and walks its commands, or follows someone. A person of
// the map file starts as its record says, never obstructive, so a map that
// no script moves plays as persons always did: standing, blocking nothing.
struct MapPerson {
  std::string name;                // the map file's: its record's first string
  Spriteset* spriteset = nullptr;  // one reference held in the cache
  PartyPlace place;
  int32_t frame = 0;
  int32_t walk_countdown = 0;  // moves left before the next walking frame
  bool obstructive = false;    // blocks the party and the persons that walk into it
  bool pass_through = false;   // walks through whatever would obstruct it
  CommandQueue commands;
  // Following: while its queue is empty the person walks towards its
  // leader (a person's name; empty for the party) until within the distance.
  bool following = false;
  std::string leader;
  int32_t follow_distance = 0;
  ScriptCallbackPtr on_update;  // each frame
  ScriptCallbackPtr on_talk;    // the talk key, facing it
  ScriptCallbackPtr on_touch;   // the leader coming to touch it
  bool touched = false;         // the leader touched it in the last frame
  bool removed = false;         // destroyed while the persons were stepping
};

// A doodad is drawn in direction 0. Whether it obstructs starts as its entity
// says and lasts until the map is loaded again.
struct MapDoodad {
  const DoodadEntity* entity;
  Spriteset* spriteset;  // one reference held in the cache
  int32_t frame;
  bool obstructive;
};

class MapObjects {
 public:
  explicit MapObjects(SpritesetCache& spritesets) : spritesets_(spritesets) {}
  ~MapObjects() { Release(); }
  MapObjects(const MapObjects&) = delete;
  MapObjects& operator=(const MapObjects&) = delete;

  // Loads the spritesets of the map's persons, then of its doodads, in
  // entity order. A spriteset that can't be loaded ends that kind's loading
  // with none of its kind kept; its name is then in `failed` (the last such
  // name when both kinds fail) and the result is false.
  bool Load(const MapFile& map, std::string& failed);
  // Drops every spriteset reference and empties both lists.
  void Release();

  // A person standing at the place, facing its direction, drawn with
  // "spritesets/<spriteset>"; null (and nothing kept) when that can't be
  // loaded.
  MapPerson* AddPerson(const std::string& name, const std::string& spriteset, const PartyPlace& place);
  // The first person of the name that is not removed; null if none.
  MapPerson* FindPerson(const std::string& name);
  const MapPerson* FindPerson(const std::string& name) const;
  // Removes the person; while the persons are being stepped (Hold) it is
  // only marked, and goes when the hold ends.
  void RemovePerson(MapPerson* person);
  void Hold() { ++holds_; }
  void EndHold();

  // In the order added: the map file's first. Removed ones are kept, marked,
  // while a hold lasts.
  const std::vector<std::unique_ptr<MapPerson>>& Persons() const { return persons_; }
  std::vector<MapDoodad>& Doodads() { return doodads_; }
  const std::vector<MapDoodad>& Doodads() const { return doodads_; }

  // Whether an obstructive doodad's box, on any layer, holds a pixel of `box`.
  bool IsObstructedByDoodad(const PixelBox& box) const;

  // The box centred on the doodad's position, half as wide and high as its
  // spriteset's base rectangle.
  static PixelBox BoxOf(const MapDoodad& doodad);

 private:
  bool LoadPersons(const MapFile& map, std::string& failed);
  bool LoadDoodads(const MapFile& map, std::string& failed);
  void ReleasePersons();

  SpritesetCache& spritesets_;
  std::vector<std::unique_ptr<MapPerson>> persons_;
  std::vector<MapDoodad> doodads_;
  int holds_ = 0;
  bool removals_ = false;  // persons marked removed during the hold
};

}  // namespace talvon
