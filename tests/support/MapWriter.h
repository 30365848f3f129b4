// Writes ".rmp" map files. Every header field is settable so tests can also
// write the damaged files a game might ship.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TilesetWriter.h"

namespace talvon::test {

struct MapLayerFixture {
  uint16_t width = 0;
  uint16_t height = 0;
  int8_t values[8] = {};
  std::string name;
  std::vector<uint16_t> cells;  // width x height, row by row; written as given
};

// One entity record; which fields are written depends on the type
// (0 warp, 1 person, 2 trigger, 3 doodad; any other type is only the header).
struct MapEntityFixture {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t layer = 0;
  uint16_t type = 0;
  std::string name;      // warp: destination map; person, doodad: spriteset; trigger: function
  std::string function;  // doodad
  int16_t warp_values[3] = {};
  uint16_t fade = 0;
  uint8_t direction = 0;
  uint8_t person_bytes[3] = {};  // before the direction, after it, after the first string
  uint16_t person_words[2] = {};
  std::string person_strings[2];
  bool obstructive = false;
  uint8_t activation = 0;
};

struct MapFixture {
  uint16_t version = 1;
  uint16_t string_count = 3;
  uint16_t start_x = 0;
  uint16_t start_y = 0;
  uint8_t start_layer = 0;
  uint8_t start_direction = 0;
  std::string tileset_name;  // empty: the tileset block below is embedded
  std::string music;
  std::string script;
  std::vector<MapLayerFixture> layers;     // the header's count is their number
  std::vector<MapEntityFixture> entities;  // likewise
  TilesetFixture tileset;
};

std::vector<uint8_t> EncodeMap(const MapFixture& map);

// A layer of the given size with every cell `tile`.
MapLayerFixture FilledLayer(uint16_t width, uint16_t height, uint16_t tile);

}  // namespace talvon::test
