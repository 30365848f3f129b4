// Writers of the engine's files: spritesets (.rss version 2), window styles
// (.rws version 2) and maps (.rmp with the tileset embedded). They write what
// the runtime's readers read; the callers check the limits of each format
// (16-bit sizes and counts) before.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/MapFile.h"
#include "resources/SpritesetFile.h"
#include "resources/Tileset.h"
#include "resources/WindowStyle.h"

namespace talvon::tool {

struct SpritesetContents {
  int frame_width = 0;
  int frame_height = 0;
  std::vector<std::vector<SpriteFrame>> directions;
  int base[4] = {};  // x1, y1, x2, y2
};

struct MapContents {
  int start_x = 0;
  int start_y = 0;
  int start_layer = 0;
  int start_direction = 0;
  std::string music;
  std::string script;
  std::vector<MapLayer> layers;
  std::vector<MapEntityPtr> entities;
  int tile_width = 16;
  int tile_height = 16;
  std::vector<Tile> tiles;
};

std::vector<uint8_t> EncodeSpriteset(const SpritesetContents& spriteset);
std::vector<uint8_t> EncodeWindowStyle(const std::array<Image32, WindowStyle::kPartCount>& parts);
std::vector<uint8_t> EncodeMap(const MapContents& map);

// Writes the whole file; false with a message when it can't.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace talvon::tool
