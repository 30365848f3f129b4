/*
 * Builds the parts of small map games as in-memory fixtures and, in WalkingGameFiles, encodes them
 * into the files of a two-map game. The spriteset, tileset and map helpers return fixtures that a
 * test can still change before encoding, and the entity helpers share EntityAt, adding the fields
 * their type needs. Maps, spritesets and script functions refer to each other by name, so a name
 * changed in WalkingGameFiles has to change wherever it is used.
 */
#include "support/MapGameWriter.h"

namespace talvon::test {

SpritesetFixture CharacterSpriteset(int frames, uint16_t delay, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  SpritesetFixture spriteset;
  spriteset.frame_width = 16;
  spriteset.frame_height = 16;
  spriteset.base_x1 = x1;
  spriteset.base_y1 = y1;
  spriteset.base_x2 = x2;
  spriteset.base_y2 = y2;
  for (int d = 0; d < 8; ++d) {
    spriteset.directions.emplace_back();
    for (int f = 0; f < frames; ++f)
      spriteset.directions.back().push_back(SolidFrame(16, 16, CharacterColor(d, f), delay));
  }
  return spriteset;
}

// Direction 3, frame 2 gives red 50. Colours stay distinct up to 16 frames per direction: frame 16
// of direction 0 would equal frame 0 of direction 1.
RGBA CharacterColor(int direction, int frame) {
  return RGBA{static_cast<uint8_t>(direction * 16 + frame), 200, 100, 255};
}

// Tiles are pushed in the order of FieldTile, whose values serve as indices into them.
TilesetFixture FieldTileset() {
  TilesetFixture tileset;
  tileset.tiles.push_back(SolidTile(16, 16, RGBA{0, 160, 0, 255}));
  TileFixture wall = SolidTile(16, 16, RGBA{120, 120, 120, 255});
  wall.obstruction.assign(256, 1);
  tileset.tiles.push_back(wall);
  TileFixture kerb = SolidTile(16, 16, RGBA{200, 200, 200, 255});
  kerb.obstruction.assign(256, 0);
  // The first 16 of the 256 entries are the top pixel row.
  for (int x = 0; x < 16; ++x) kerb.obstruction[x] = 1;
  tileset.tiles.push_back(kerb);
  return tileset;
}

MapFixture FieldMap(uint16_t width, uint16_t height, uint16_t x, uint16_t y) {
  MapFixture map;
  map.start_x = x;
  map.start_y = y;
  map.start_direction = 4;
  map.layers.push_back(FilledLayer(width, height, kGrass));
  map.tileset = FieldTileset();
  return map;
}

namespace {

MapEntityFixture EntityAt(uint16_t type, uint16_t x, uint16_t y, const std::string& name) {
  MapEntityFixture entity;
  entity.type = type;
  entity.x = x;
  entity.y = y;
  entity.name = name;
  return entity;
}

}  // namespace

MapEntityFixture WarpAt(uint16_t x, uint16_t y, const std::string& destination, uint16_t fade) {
  MapEntityFixture warp = EntityAt(0, x, y, destination);
  warp.fade = fade;
  return warp;
}

MapEntityFixture TriggerAt(uint16_t x, uint16_t y, const std::string& function) { return EntityAt(2, x, y, function); }

MapEntityFixture PersonAt(uint16_t x, uint16_t y, const std::string& spriteset, uint8_t direction) {
  MapEntityFixture person = EntityAt(1, x, y, spriteset);
  person.direction = direction;
  return person;
}

MapEntityFixture DoodadAt(uint16_t x, uint16_t y, const std::string& spriteset, const std::string& function,
                          bool obstructive, uint8_t activation) {
  MapEntityFixture doodad = EntityAt(3, x, y, spriteset);
  doodad.function = function;
  doodad.obstructive = obstructive;
  doodad.activation = activation;
  return doodad;
}

std::string AsBytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<std::pair<std::string, std::string>> WalkingGameFiles(bool start_on_warp) {
  MapFixture field = FieldMap(30, 20, 40, 40);
  // Row 12 becomes wall from column 5 to 24, which is pixels 80 to 399 across and 192 to 207 down.
  // The 30 must match the width given to FieldMap.
  for (int x = 5; x < 25; ++x) field.layers[0].cells[12 * 30 + x] = kWall;
  // The party starts at (40, 40), so the first choice puts the warp right under it, while 264
  // leaves 224 pixels to walk.
  field.entities = {WarpAt(start_on_warp ? 40 : 264, 40, "yard.rmp", 200), PersonAt(120, 100, "hero.rss", 4)};
  MapFixture yard = FieldMap(25, 18, 100, 100);
  yard.script = "yard.js";
  yard.entities = {TriggerAt(100, 100, "arrived"), DoodadAt(114, 100, "door.rss", "open", true)};
  const std::string yard_script =
      "var log = OpenFile('walk');\nvar touches = 0;\n"
      "function EnterMap() { log.write('entered', 'yard'); }\n"
      "function arrived() { log.write('trigger', 'fired'); }\n"
      "function open() { log.write('door', ++touches); SetDoodadFrame(1); SetDoodadObstructive(false); }\n";
  // The door needs its second frame because open() switches to frame 1.
  return {{"maps/field.rmp", AsBytes(EncodeMap(field))},
          {"maps/yard.rmp", AsBytes(EncodeMap(yard))},
          {"spritesets/hero.rss", AsBytes(EncodeSpriteset(CharacterSpriteset(4, 6, 2, 6, 13, 15)))},
          {"spritesets/door.rss", AsBytes(EncodeSpriteset(CharacterSpriteset(2, 0)))},
          {"scripts/yard.js", yard_script}};
}

}  // namespace talvon::test
