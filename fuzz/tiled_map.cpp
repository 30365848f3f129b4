// Tiled maps for talvon-tool map: the input is a TMX map, or a JSON one when
// it starts with '{'. It sits in a directory that also holds a 16 x 16
// tileset picture (land.png) and an external tileset naming it (land.tsx), so
// maps that refer to either get past them. A map that converts must read
// back with the runtime's reader, as the tool checks before it writes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/PngWriter.h"
#include "platform/host/ByteReader.h"
#include "resources/MapFile.h"
#include "tests/support/LandTileset.h"
#include "tools/talvon-tool/EngineWriters.h"
#include "tools/talvon-tool/MapBuilder.h"
#include "tools/talvon-tool/TiledMap.h"

namespace {

bool WriteText(const std::string& path, const void* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// The directory with land.png and land.tsx, made once per process.
const std::string& Directory() {
  static const std::string directory = [] {
    const std::string dir = "/tmp/talvon-fuzz-tiled-" + std::to_string(getpid()) + "/";
    std::vector<talvon::RGBA> pixels(16 * 16);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {uint8_t(i), uint8_t(i * 7), uint8_t(i * 13), 255};
    std::string message;
    if ((mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) ||
        !talvon::WritePng(dir + "land.png", 16, 16, pixels.data(), message) ||
        !WriteText(dir + "land.tsx", talvon::test::kLandTsx, sizeof talvon::test::kLandTsx - 1)) {
      std::fprintf(stderr, "can't make %s\n", dir.c_str());
      std::abort();
    }
    return dir;
  }();
  return directory;
}

// A map the builder makes is one the engine's map can hold (else it throws):
// the runtime reads back what is written, as many layers, entities and
// tiles of the same sizes, and the map engine can place its tiles.
void Convert(const std::string& path, bool json) {
  using talvon::fuzz::Require;
  talvon::tool::BuildReport report;
  const talvon::tool::MapContents map =
      talvon::tool::BuildMap(json ? talvon::tool::ReadTiledJson(path) : talvon::tool::ReadTmx(path), path, report);
  const std::vector<uint8_t> bytes = talvon::tool::EncodeMap(map);
  talvon::host::ByteReader reader(bytes);
  talvon::MapFile file;
  Require(file.Read(reader) && file.GetTileset().GetTileCount() == static_cast<int>(map.tiles.size()));
  Require(file.GetTileset().GetTileWidth() == map.tile_width && file.GetTileset().GetTileHeight() == map.tile_height);
  Require(file.GetLayerCount() == static_cast<int>(map.layers.size()) &&
          file.GetEntityCount() == static_cast<int>(map.entities.size()));
  for (int i = 0; i < file.GetLayerCount(); ++i) {
    const talvon::MapLayer& layer = *file.GetLayer(i);
    Require(layer.GetWidth() == map.layers[i].GetWidth() && layer.GetCells() == map.layers[i].GetCells());
  }
  Require(file.HasUsableTiles() && file.GetStartLayer() < file.GetLayerCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool json = size > 0 && data[0] == '{';
  const std::string path = Directory() + (json ? "map.json" : "map.tmx");
  if (!WriteText(path, data, size)) return 0;
  try {
    Convert(path, json);
  } catch (const talvon::tool::TiledError&) {
    // refused with its message, as the tool reports it
  }
  std::remove(path.c_str());
  return 0;
}
