// Map files, with the tileset block they embed; a map that reads is also
// loaded as the map engine loads it and animated, edited and reshaped, with
// stand-in driver images.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FuzzSupport.h"
#include "platform/host/GameFiles.h"
#include "resources/Map.h"

namespace {

using talvon::fuzz::Require;

// A file that fails to read leaves the map file as it was: empty here.
bool IsEmpty(const talvon::MapFile& file) {
  return file.GetLayerCount() == 0 && file.GetEntityCount() == 0 && file.GetTileset().GetTileCount() == 0 &&
         file.GetMusic().empty() && file.GetScript().empty() && file.GetStartX() == 0 && file.GetStartY() == 0 &&
         file.GetStartLayer() == 0 && file.GetStartDirection() == 0;
}

// What a map that reads holds: width x height cells a layer, entities of
// the four kinds, nothing outside the indexes.
void RequireWhole(const talvon::MapFile& file) {
  for (int i = 0; i < file.GetLayerCount(); ++i) {
    const talvon::MapLayer& layer = *file.GetLayer(i);
    Require(layer.GetCells().size() == static_cast<size_t>(layer.GetWidth()) * layer.GetHeight());
  }
  for (int i = 0; i < file.GetEntityCount(); ++i) {
    const int kind = file.GetEntity(i)->kind;
    Require(kind >= talvon::MapEntity::kWarp && kind <= talvon::MapEntity::kDoodad);
  }
  Require(!file.GetLayer(-1) && !file.GetLayer(file.GetLayerCount()) && !file.GetEntity(file.GetEntityCount()));
}

// Frames of tile animation: a cell holding no tile of the tileset never
// changes, and one holding a tile holds one still.
void Animate(talvon::Map& map) {
  std::vector<std::vector<int32_t>> before;
  for (int i = 0; i < map.GetLayerCount(); ++i) before.push_back(map.GetLayer(i)->GetCells());
  for (int frame = 0; frame < 20; ++frame) map.UpdateAnimation();
  const talvon::Tileset& tiles = map.GetTileset();
  for (int i = 0; i < map.GetLayerCount(); ++i) {
    const std::vector<int32_t>& after = map.GetLayer(i)->GetCells();
    for (size_t cell = 0; cell < after.size(); ++cell) {
      Require(tiles.IsTile(before[i][cell]) ? tiles.IsTile(after[cell]) : after[cell] == before[i][cell]);
    }
  }
}

// Resizing keeps the cells in both sizes; new cells are 0.
void Resize(talvon::MapLayer& layer, int width, int height) {
  const talvon::MapLayer old = layer;
  layer.Resize(width, height);
  Require(layer.GetCells().size() == static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Require(layer.GetTile(x, y) == std::max(old.GetTile(x, y), 0));
  }
}

// Runs the animation, then changes cells and layer sizes from the input's
// first bytes and runs it again.
void Exercise(talvon::Map& map, const uint8_t* data, size_t size) {
  Animate(map);
  for (int i = 0; i < map.GetLayerCount(); ++i) {
    talvon::MapLayer& layer = *map.GetLayer(i);
    const uint8_t b = data[i % size];
    layer.SetTile(b % 8, b / 8 % 8, b % 5 - 1);
    if (b & 1) Resize(layer, layer.GetHeight(), layer.GetWidth() + b % 3);
  }
  Animate(map);
  const int tiles = map.GetTileset().GetTileCount();
  Require(!map.GetTileImage(-1) && !map.GetTileImage(tiles));
  for (int i = 0; i < tiles; ++i) Require(map.GetTileImage(i) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::host::ByteReader reader(data, size);
  talvon::MapFile file;
  if (!file.Read(reader)) {
    Require(IsEmpty(file));
    return 0;
  }
  RequireWhole(file);
  const talvon::VideoDriver video = talvon::fuzz::FakeImages();
  const std::string path = talvon::fuzz::WriteInput(".rmp", data, size);
  if (path.empty()) return 0;
  talvon::Map map(video);
  // With images that are always made, a map loads when it reads and the map
  // engine can place its tiles; a failure leaves an empty map.
  const bool loaded = map.Load(talvon::host::GameFiles(), path);
  std::remove(path.c_str());
  Require(loaded == file.HasUsableTiles());
  if (loaded) {
    Exercise(map, data, size);
  } else {
    Require(IsEmpty(map) && !map.GetTileImage(0));
  }
  return 0;
}
