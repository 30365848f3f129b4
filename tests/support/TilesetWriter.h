// Writes ".rts" tileset blocks (the block a map file embeds). Every header
// field is settable so tests can also write the damaged blocks a game might ship.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon::test {

struct TileFixture {
  std::vector<RGBA> pixels;  // tile width x height, row by row; written as given
  bool animated = false;
  uint16_t next_tile = 0;
  uint16_t delay = 0;
  uint8_t flag = 0;
  std::vector<uint8_t> obstruction;  // empty: no obstruction data; else written as given
};

struct TilesetFixture {
  uint16_t version = 1;
  uint16_t bits_per_pixel = 32;
  uint16_t tile_width = 16;
  uint16_t tile_height = 16;
  std::vector<TileFixture> tiles;  // the header's count is their number
};

// A tile of one colour, without animation or obstruction.
TileFixture SolidTile(int width, int height, RGBA color);

// Appends the block to `out`.
void AppendTileset(const TilesetFixture& tileset, std::vector<uint8_t>& out);
std::vector<uint8_t> EncodeTileset(const TilesetFixture& tileset);

}  // namespace talvon::test
