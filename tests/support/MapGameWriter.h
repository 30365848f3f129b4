// Pieces of small map games for tests: a walking character's spriteset, a
// field of free and blocking tiles, and the entities placed on it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/MapWriter.h"
#include "support/SpritesetWriter.h"

namespace talvon::test {

// Tile indices of FieldTileset().
enum FieldTile : uint16_t {
  kGrass = 0,  // free
  kWall = 1,   // obstructed everywhere
  kKerb = 2,   // obstructed on its top pixel row only
};

// Eight directions of `frames` frames each (0 frames is allowed), 16 x 16,
// every frame its own colour (red = direction * 16 + frame) with `delay`;
// the base rectangle is (x1, y1) - (x2, y2).
SpritesetFixture CharacterSpriteset(int frames = 2, uint16_t delay = 3, uint16_t x1 = 0, uint16_t y1 = 0,
                                    uint16_t x2 = 15, uint16_t y2 = 15);
// The colour of frame `frame` of direction `direction` of CharacterSpriteset.
RGBA CharacterColor(int direction, int frame);

// 16 x 16 tiles: grass, wall and kerb, in distinct colours.
TilesetFixture FieldTileset();
// One layer of width x height grass cells, the party starting at (x, y) facing down.
MapFixture FieldMap(uint16_t width, uint16_t height, uint16_t x, uint16_t y);

MapEntityFixture WarpAt(uint16_t x, uint16_t y, const std::string& destination, uint16_t fade = 0);
MapEntityFixture TriggerAt(uint16_t x, uint16_t y, const std::string& function);
MapEntityFixture PersonAt(uint16_t x, uint16_t y, const std::string& spriteset, uint8_t direction = 0);
MapEntityFixture DoodadAt(uint16_t x, uint16_t y, const std::string& spriteset, const std::string& function,
                          bool obstructive, uint8_t activation = 1);

// The bytes as a string, for writing files.
std::string AsBytes(const std::vector<uint8_t>& bytes);

// The maps, spritesets and map scripts of a two-map game, as paths inside
// the game's directory with their contents. On "field.rmp" the party
// starts on (or, with start_on_warp false, walks to) a warp to "yard.rmp",
// where it arrives on a trigger beside a door doodad that opens when touched.
// The yard's script writes what happened to the save file "walk": entered,
// trigger, door (the number of touches).
std::vector<std::pair<std::string, std::string>> WalkingGameFiles(bool start_on_warp);

}  // namespace talvon::test
