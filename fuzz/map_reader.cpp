// Map files, with the tileset block they embed; a map that reads is also
// loaded as the map engine loads it and animated, edited and reshaped, with
// a stand-in driver that only hands out image handles.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/VideoDriver.h"
#include "resources/Map.h"

namespace {

talvon::ImageHandle CreateImage(int, int, const talvon::RGBA*) {
  return reinterpret_cast<talvon::ImageHandle>(new uint8_t(0));
}
bool DestroyImage(talvon::ImageHandle image) {
  delete reinterpret_cast<uint8_t*>(image);
  return true;
}

const std::string& MapPath() {
  static const std::string path = "/tmp/talvon-fuzz-map-" + std::to_string(getpid()) + ".rmp";
  return path;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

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
  talvon::Video.CreateImage = CreateImage;
  talvon::Video.DestroyImage = DestroyImage;
  talvon::Map map;
  if (WriteFile(MapPath(), data, size) && map.Load(MapPath())) Exercise(map, data, size);
  std::remove(MapPath().c_str());
  return 0;
}
