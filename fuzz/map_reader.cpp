// Map files, with the tileset block they embed.
#include <cstddef>
#include <cstdint>

#include "resources/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::ByteReader reader(data, size);
  talvon::MapFile map;
  if (map.Read(reader)) {
    // Touch what was read, so a structure that only looks whole is caught.
    for (int i = 0; i < map.GetLayerCount(); ++i) {
      const talvon::MapLayer& layer = *map.GetLayer(i);
      volatile int last = layer.GetTile(layer.GetWidth() - 1, layer.GetHeight() - 1);
      (void)last;
    }
    const talvon::Tileset& tileset = map.GetTileset();
    for (int i = 0; i < tileset.GetTileCount(); ++i) {
      const talvon::Tile& tile = *tileset.GetTile(i);
      volatile bool obstructed = tile.IsObstructed(tile.GetWidth() - 1, tile.GetHeight() - 1);
      (void)obstructed;
    }
  }
  return 0;
}
