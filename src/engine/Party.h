// The characters the player walks over the map: a leader, whose place is the
// party's, and followers that walk the leader's trail 16 moves apart.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resources/Spriteset.h"
#include "resources/SpritesetCache.h"

namespace talvon {

// A place on the map; its direction as Walking.h counts them.
struct PartyPlace {
  int32_t direction = 0;
  int32_t x = 0;  // map pixels
  int32_t y = 0;
  int32_t layer = 0;
};

// What a place for the party is refused for: a layer the map does not have,
// a direction that is not 0 to 7.
enum class PlaceRefusal { kNone, kLayer, kDirection };

struct PartyMember {
  PartyPlace place;
  int32_t walk_countdown = 0;  // moves left before the next walking frame
  int32_t frame = 0;
  Spriteset* spriteset = nullptr;  // one reference held in the cache
};

class Party {
 public:
  // Followers walk this many moves behind the one before them.
  static constexpr int kTrailSpacing = 16;

  explicit Party(SpritesetCache& spritesets) : spritesets_(spritesets) {}
  ~Party() { Clear(); }
  Party(const Party&) = delete;
  Party& operator=(const Party&) = delete;

  // Appends a member standing at the party's place, drawn with
  // "spritesets/<name>"; false (and the party unchanged) if it can't be loaded.
  bool AddCharacter(const std::string& spriteset);
  // Releases every member; the party is back at (0, 0) on layer 0 facing up.
  void Clear();
  // Puts the party, every member and the whole trail at `place`, standing.
  void PlaceAt(const PartyPlace& place);
  // The same, but with the trail leading straight back from the leader,
  // against its direction, so each follower stands kTrailSpacing pixels
  // behind the one before it.
  void PlaceInLine(const PartyPlace& place);

  // Whether a character drawn with the spriteset would overlap an
  // obstruction standing at (x, y) on the layer.
  using ObstructionTest = std::function<bool(const Spriteset& spriteset, int x, int y, int layer)>;

  // One frame's move by (dx, dy), each -1, 0 or 1: turns the party to the
  // move, then (if it has members) tests the leader's new place, sliding
  // one pixel past an obstacle or keeping the free part of a diagonal move
  // (without `slide`, an obstructed move stays where it was); if the party
  // moved, the followers take their trail steps and every member walks one
  // step of its animation. True when it moved.
  bool Walk(int dx, int dy, const ObstructionTest& obstructed, bool slide = true);

  // Turns the party and its leader without moving them.
  void Face(int direction);

  const PartyPlace& Place() const { return place_; }
  const std::vector<PartyMember>& Members() const { return members_; }
  // The leader's spriteset; null for an empty party.
  const Spriteset* Leader() const { return members_.empty() ? nullptr : members_.front().spriteset; }

 private:
  void Follow();
  void Animate();

  SpritesetCache& spritesets_;
  PartyPlace place_;
  std::vector<PartyMember> members_;  // member 0 is the leader
  std::vector<PartyPlace> trail_;     // kTrailSpacing per member; step 0 is the newest
};

}  // namespace talvon
