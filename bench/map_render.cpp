// Drawing one map frame (MapEngine::RenderMap) on a 640 x 480 screen through
// the software driver: three layers of 16 x 16 tiles over the whole screen
// (the bottom one opaque, the upper two mostly transparent, as games have
// them), 100 persons of 32 x 32 frames with soft edges and the colour mask,
// against memcpy of three 640 x 480 frames, measured in one run.
// Needs build/dist/system/video/software.so (the software_driver target).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/MapEngine.h"
#include "engine/Party.h"
#include "platform/host/FileSystem.h"
#include "resources/SpritesetCache.h"
#include "script/ScriptContext.h"
#include "support/BenchPlatform.h"
#include "support/FakeEngine.h"
#include "support/MapGameWriter.h"
#include "support/SoftwareVideo.h"
#include "support/Table.h"
#include "support/TempDir.h"
#include "support/Timing.h"

namespace talvon {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPersons = 100;

// Tile 0 opaque ground; tiles 1 and 2 opaque only in a quarter of their
// pixels (flowers, fences), transparent elsewhere.
test::TilesetFixture Tiles() {
  test::TilesetFixture tileset;
  tileset.tiles.push_back(test::SolidTile(16, 16, RGBA{30, 140, 40, 255}));
  for (int t = 1; t < 3; ++t) {
    test::TileFixture tile = test::SolidTile(16, 16, RGBA{0, 0, 0, 0});
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if ((x / 8 + y / 8 + t) % 4 == 0) tile.pixels[y * 16 + x] = RGBA{200, 180, static_cast<uint8_t>(60 * t), 255};
    tileset.tiles.push_back(tile);
  }
  return tileset;
}

// A round figure: opaque inside, transparent corners, a soft edge.
test::SpritesetFixture Figure() {
  test::SpritesetFixture spriteset;
  spriteset.frame_width = spriteset.frame_height = 32;
  spriteset.base_x1 = 8;
  spriteset.base_y1 = 24;
  spriteset.base_x2 = 23;
  spriteset.base_y2 = 31;
  test::SpriteFrameFixture frame{32, 32, 8, std::vector<RGBA>(32 * 32)};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double a = std::fmin(std::fmax((15.0 - std::hypot(x - 15.5, y - 15.5)) / 1.5, 0.0), 1.0);
      frame.pixels[y * 32 + x] = RGBA{static_cast<uint8_t>(x * 8), 90, static_cast<uint8_t>(y * 8),
                                      static_cast<uint8_t>(std::lround(a * 255))};
    }
  }
  spriteset.directions.assign(8, std::vector<test::SpriteFrameFixture>{frame});
  return spriteset;
}

test::MapFixture Town() {
  test::MapFixture map = test::FieldMap(64, 48, 512, 384);
  map.tileset = Tiles();
  map.layers = {test::FilledLayer(64, 48, 0), test::FilledLayer(64, 48, 1), test::FilledLayer(64, 48, 2)};
  for (int i = 0; i < kPersons; ++i) {
    // Spread over the screen's 40 x 30 cells around the start.
    map.entities.push_back(test::PersonAt(static_cast<uint16_t>(352 + (i * 37) % 600),
                                          static_cast<uint16_t>(264 + (i * 53) % 440), "figure.rss",
                                          static_cast<uint8_t>(i % 8)));
  }
  return map;
}

int Run() {
  bench::SoftwareVideo video;
  if (!video.Open(kWidth, kHeight)) return 1;
  test::TempDir dir;
  dir.Write("maps/town.rmp", test::AsBytes(test::EncodeMap(Town())));
  dir.Write("spritesets/figure.rss", test::AsBytes(test::EncodeSpriteset(Figure())));
  const std::string old_directory = host::GetCurrentDirectory();
  host::SetCurrentDirectory(dir.Path());
  int status = 1;
  {
    FakeEngine engine;
    Platform& platform = bench::BenchPlatform();
    SpritesetCache spritesets(platform.screen.Video(), platform.files);
    Party party(spritesets);
    const GameBehaviour behaviour;
    ScriptHost scripts(platform);
    MapEngine map_engine(platform, engine, spritesets, party, scripts, engine.ending, behaviour);
    map_engine.ChangeMap("town.rmp");
    map_engine.SetColorMask(RGBA{0, 0, 60, 80}, 0);
    map_engine.RenderMap();  // applies nothing yet: the mask steps with the frames
    if (map_engine.IsMapLoaded() && map_engine.GetObjects().Persons().size() == kPersons) {
      const size_t frame_bytes = size_t{kWidth} * kHeight * sizeof(RGBA);
      std::vector<uint8_t> from(3 * frame_bytes, 7), to(3 * frame_bytes);
      const std::vector<double> seconds = bench::SecondsPerCall(
          {[&] { std::memcpy(to.data(), from.data(), from.size()); }, [&] { map_engine.RenderMap(); }});
      std::printf("memcpy of three %d x %d frames  %8.1f us\n", kWidth, kHeight, seconds[0] * 1e6);
      std::printf("RenderMap (3 layers, %d persons) %8.1f us  (%.2f x memcpy)\n", kPersons, seconds[1] * 1e6,
                  seconds[1] / seconds[0]);
      bench::TableRow("RenderMap, 3 layers and 100 persons, 640 x 480", bench::Figure(seconds[1] * 1e6, "us"),
                      "memcpy of three frames " + bench::Figure(seconds[0] * 1e6, "us"), seconds[1] / seconds[0]);
      status = 0;
    } else {
      std::fprintf(stderr, "the map did not load: %s\n", engine.ending.Message().c_str());
    }
  }
  host::SetCurrentDirectory(old_directory);
  return status;
}

}  // namespace
}  // namespace talvon

int main() { return talvon::Run(); }
