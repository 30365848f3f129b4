// Map files, with the tileset block they embed; a map that reads is also
// loaded as the map engine loads it and animated, edited and reshaped, with
// stand-in driver images.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "resources/Map.h"

namespace {

// Runs the animation, then changes cells and layer sizes from the input's
// first bytes and runs it again.
void Exercise(talvon::Map& map, const uint8_t* data, size_t size) {
  for (int frame = 0; frame < 20; ++frame) map.UpdateAnimation();
  for (int i = 0; i < map.GetLayerCount(); ++i) {
    talvon::MapLayer& layer = *map.GetLayer(i);
    const uint8_t b = data[i % size];
    layer.SetTile(b % 8, b / 8 % 8, b % 5 - 1);
    if (b & 1) layer.Resize(layer.GetHeight(), layer.GetWidth() + b % 3);
  }
  for (int frame = 0; frame < 20; ++frame) map.UpdateAnimation();
  for (int i = 0; i < map.GetLayerCount(); ++i) {
    const talvon::MapLayer& layer = *map.GetLayer(i);
    volatile bool drawn = map.GetTileImage(layer.GetTile(0, 0)) != nullptr;
    (void)drawn;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::ByteReader reader(data, size);
  talvon::MapFile file;
  if (!file.Read(reader)) return 0;
  talvon::fuzz::UseFakeImages();
  const std::string path = talvon::fuzz::WriteInput(".rmp", data, size);
  talvon::Map map;
  if (!path.empty() && map.Load(path)) Exercise(map, data, size);
  std::remove(path.c_str());
  return 0;
}
