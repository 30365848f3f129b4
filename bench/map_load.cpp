// Map loading and tile animation on a game-sized map: 256 x 256 cells in
// three layers, a 256-tile 16 x 16 tileset (16 of the tiles animated, in
// four water cycles) and 500 entities. Measured in one run:
//   - reading the file into memory (the reference);
//   - MapFile::Read from those bytes (parsing only);
//   - Map::Load from the path (reading, parsing, 256 images from the
//     software driver), as a ratio to the reference;
//   - Map::UpdateAnimation per frame, with 5 % and with every cell animated.
// Needs build/dist/system/video/software.so (the software_driver target).
#include <cstdio>
#include <random>
#include <vector>

#include "platform/host/GameFiles.h"
#include "resources/Map.h"
#include "support/MapWriter.h"
#include "support/SoftwareVideo.h"
#include "support/TempDir.h"
#include "support/Timing.h"

namespace talvon {
namespace {

constexpr int kSize = 256;
constexpr int kTiles = 256;
constexpr int kAnimatedTiles = 16;
constexpr bench::Rounds kRounds{0.02, 11};

// Every cell holds an animated tile with probability `animated_share`.
test::MapFixture GameMap(double animated_share) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> share(0, 1);
  std::uniform_int_distribution<int> still(kAnimatedTiles, kTiles - 1), water(0, kAnimatedTiles - 1);
  test::MapFixture map;
  map.music = "theme.ogg";
  map.script = "town.js";
  for (int l = 0; l < 3; ++l) {
    test::MapLayerFixture layer = test::FilledLayer(kSize, kSize, 0);
    for (uint16_t& cell : layer.cells)
      cell = static_cast<uint16_t>(share(random) < animated_share ? water(random) : still(random));
    map.layers.push_back(layer);
  }
  for (int i = 0; i < 500; ++i) {
    test::MapEntityFixture entity;
    entity.type = static_cast<uint16_t>(i % 4);
    entity.x = static_cast<uint16_t>(i * 7);
    entity.y = static_cast<uint16_t>(i * 13);
    entity.name = "entity" + std::to_string(i);
    entity.function = "OnTouch";
    map.entities.push_back(entity);
  }
  for (int t = 0; t < kTiles; ++t) {
    test::TileFixture tile = test::SolidTile(16, 16, RGBA{static_cast<uint8_t>(t), 40, 80, 255});
    if (t < kAnimatedTiles) {
      tile.animated = true;
      tile.next_tile = static_cast<uint16_t>(t / 4 * 4 + (t + 1) % 4);
      tile.delay = static_cast<uint16_t>(4 + t % 5);
    }
    if (t % 3 == 0) tile.obstruction.assign(256, t % 2);
    map.tileset.tiles.push_back(tile);
  }
  return map;
}

std::string WriteMap(const test::TempDir& dir, const std::string& name, double animated_share) {
  const std::vector<uint8_t> bytes = test::EncodeMap(GameMap(animated_share));
  return dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

int Run() {
  bench::SoftwareVideo video;
  if (!video.Open(320, 240)) return 1;
  test::TempDir dir;
  const std::string path = WriteMap(dir, "town.rmp", 0.05);
  const host::GameFiles files;
  std::vector<uint8_t> bytes;
  files.ReadWholeFile(path, bytes);
  std::printf("map file: %zu bytes\n", bytes.size());

  Map loaded(video.Table());
  const std::vector<double> load = bench::SecondsPerCall({
                                                             [&] {
                                                               std::vector<uint8_t> data;
                                                               files.ReadWholeFile(path, data);
                                                             },
                                                             [&] {
                                                               host::ByteReader reader(bytes);
                                                               MapFile map;
                                                               map.Read(reader);
                                                             },
                                                             [&] { loaded.Load(files, path); },
                                                         },
                                                         kRounds);
  std::printf("read file into memory   %8.1f us\n", load[0] * 1e6);
  std::printf("MapFile::Read (memory)  %8.1f us  (%.1f x the file read)\n", load[1] * 1e6, load[1] / load[0]);
  std::printf("Map::Load (path)        %8.1f us  (%.1f x the file read)\n", load[2] * 1e6, load[2] / load[0]);

  Map all(video.Table());
  if (!all.Load(files, WriteMap(dir, "water.rmp", 1.0))) return 1;
  const std::vector<double> frame =
      bench::SecondsPerCall({[&] { loaded.UpdateAnimation(); }, [&] { all.UpdateAnimation(); }}, kRounds);
  std::printf("UpdateAnimation, 5%% of %d cells animated    %8.2f us per frame\n", 3 * kSize * kSize, frame[0] * 1e6);
  std::printf("UpdateAnimation, every one of them animated %8.2f us per frame\n", frame[1] * 1e6);
  return 0;
}

}  // namespace
}  // namespace talvon

int main() { return talvon::Run(); }
