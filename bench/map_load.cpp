// Map loading and tile animation on a game-sized map: 256 x 256 cells in
// three layers, a 256-tile 16 x 16 tileset (16 of the tiles animated, in
// four water cycles) and 500 entities. Measured in one run:
//   - reading the file into memory (the reference);
//   - MapFile::Read from those bytes (parsing only);
//   - Map::Load from the path (reading, parsing, 256 images from the
//     software driver), as a ratio to the reference;
//   - Map::UpdateAnimation per frame, with 5 % and with every cell animated.
// Needs build/dist/system/video/software.so (the software_driver target).
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "platform/VideoDriver.h"
#include "resources/Map.h"
#include "support/MapWriter.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

constexpr int kSize = 256;
constexpr int kTiles = 256;
constexpr int kAnimatedTiles = 16;

// Best seconds per call over interleaved rounds of at least 20 ms each.
std::vector<double> SecondsPerCall(const std::vector<std::function<void()>>& fns) {
  using Clock = std::chrono::steady_clock;
  std::vector<long> calls(fns.size(), 1);
  std::vector<double> best(fns.size(), 1e30);
  for (size_t f = 0; f < fns.size(); ++f) {
    for (;;) {
      const auto start = Clock::now();
      for (long i = 0; i < calls[f]; ++i) fns[f]();
      if (std::chrono::duration<double>(Clock::now() - start).count() > 0.02) break;
      calls[f] *= 2;
    }
  }
  for (int round = 0; round < 11; ++round) {
    for (size_t f = 0; f < fns.size(); ++f) {
      const auto start = Clock::now();
      for (long i = 0; i < calls[f]; ++i) fns[f]();
      best[f] = std::min(best[f], std::chrono::duration<double>(Clock::now() - start).count() / calls[f]);
    }
  }
  return best;
}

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
    for (uint16_t& cell : layer.cells) cell = static_cast<uint16_t>(share(random) < animated_share ? water(random) : still(random));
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

bool LoadSoftwareDriver() {
  void* library = dlopen(TALVON_DIST "/system/video/software.so", RTLD_NOW);
  if (!library) return false;
  Video.CreateImage = reinterpret_cast<CreateImageFn>(dlsym(library, "CreateImage"));
  Video.DestroyImage = reinterpret_cast<DestroyImageFn>(dlsym(library, "DestroyImage"));
  return Video.CreateImage && Video.DestroyImage;
}

int Run() {
  if (!LoadSoftwareDriver()) {
    std::fprintf(stderr, "map_load: can't load %s (build the software_driver target)\n",
                 TALVON_DIST "/system/video/software.so");
    return 1;
  }
  test::TempDir dir;
  const std::string path = WriteMap(dir, "town.rmp", 0.05);
  std::vector<uint8_t> bytes;
  ReadWholeFile(path, bytes);
  std::printf("map file: %zu bytes\n", bytes.size());

  Map loaded;
  const std::vector<double> load = SecondsPerCall({
      [&] {
        std::vector<uint8_t> data;
        ReadWholeFile(path, data);
      },
      [&] {
        ByteReader reader(bytes);
        MapFile map;
        map.Read(reader);
      },
      [&] { loaded.Load(path); },
  });
  std::printf("read file into memory   %8.1f us\n", load[0] * 1e6);
  std::printf("MapFile::Read (memory)  %8.1f us  (%.1f x the file read)\n", load[1] * 1e6, load[1] / load[0]);
  std::printf("Map::Load (path)        %8.1f us  (%.1f x the file read)\n", load[2] * 1e6, load[2] / load[0]);

  Map all;
  if (!all.Load(WriteMap(dir, "water.rmp", 1.0))) return 1;
  const std::vector<double> frame = SecondsPerCall({[&] { loaded.UpdateAnimation(); }, [&] { all.UpdateAnimation(); }});
  std::printf("UpdateAnimation, 5%% of %d cells animated    %8.2f us per frame\n", 3 * kSize * kSize, frame[0] * 1e6);
  std::printf("UpdateAnimation, every one of them animated %8.2f us per frame\n", frame[1] * 1e6);
  return 0;
}

}  // namespace
}  // namespace talvon

int main() { return talvon::Run(); }
