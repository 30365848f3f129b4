// One step of the party (Party::Walk with the map's collision test, as the
// map engine's party step makes it) for a party of three with 16 x 16 base
// rectangles, on a layer whose every tile carries an obstruction map, with 50
// obstructive doodads on the map (none near the party, so every test walks
// the whole list):
//   - a free step, back and forth: one collision test, the trail and the
//     walking animation;
//   - a step into a wall with no way to slide: the three tests a frame can make.
// Needs build/dist/system/video/software.so (the software_driver target).
#include <cstdio>

#include "engine/Collision.h"
#include "engine/MapEngine.h"
#include "engine/Party.h"
#include "platform/host/FileSystem.h"
#include "resources/SpritesetCache.h"
#include "script/ScriptContext.h"
#include "support/BenchPlatform.h"
#include "support/FakeEngine.h"
#include "support/MapGameWriter.h"
#include "support/SoftwareVideo.h"
#include "support/TempDir.h"
#include "support/Timing.h"

namespace talvon {
namespace {

constexpr int kDoodads = 50;

// Every tile obstructed on its bottom-right pixel only, which a 14 x 14 base
// on the party's path never covers, so a free test looks at every pixel of
// the base; a wall at cell column 20 (x 320).
test::MapFixture Meadow() {
  test::MapFixture map = test::FieldMap(64, 64, 198, 198);
  for (test::TileFixture& tile : map.tileset.tiles) {
    if (tile.obstruction.empty()) tile.obstruction.assign(256, 0);
    tile.obstruction[255] = 1;
  }
  for (int y = 0; y < 64; ++y) map.layers[0].cells[y * 64 + 20] = test::kWall;
  for (int i = 0; i < kDoodads; ++i) {
    map.entities.push_back(test::DoodadAt(static_cast<uint16_t>(600 + i * 7), 900, "post.rss", "", true));
  }
  return map;
}

int Run() {
  bench::SoftwareVideo video;
  if (!video.Open(320, 240)) return 1;
  test::TempDir dir;
  dir.Write("maps/meadow.rmp", test::AsBytes(test::EncodeMap(Meadow())));
  // Base (0, 0) - (13, 13), centred on (6, 6): at x and y 198 and 199 it
  // covers cell offsets 0 to 14 only.
  dir.Write("spritesets/hero.rss", test::AsBytes(test::EncodeSpriteset(test::CharacterSpriteset(4, 3, 0, 0, 13, 13))));
  dir.Write("spritesets/post.rss", test::AsBytes(test::EncodeSpriteset(test::CharacterSpriteset(1, 0))));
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
    for (int i = 0; i < 3; ++i) party.AddCharacter("hero.rss");
    map_engine.ChangeMap("meadow.rmp");
    const Party::ObstructionTest collide = [&](const Spriteset& spriteset, int x, int y, int layer) {
      return IsObstructed(*map_engine.GetMap(), map_engine.GetObjects(), BaseBoxAt(spriteset, x, y), layer,
                          behaviour.edges_block);
    };
    if (party.Members().size() == 3 && map_engine.GetObjects().Doodads().size() == kDoodads) {
      int step = 0;
      const double free = bench::SecondsPerCall({[&] { party.Walk(++step % 2 ? 1 : -1, 0, collide); }})[0];
      const int moved = party.Place().x;
      party.PlaceAt(PartyPlace{2, 312, 198, 0});  // one more pixel puts the base's right column on the wall
      const double blocked = bench::SecondsPerCall({[&] { party.Walk(1, 0, collide); }})[0];
      std::printf("party of 3, free step      %7.2f us (at x %d)\n", free * 1e6, moved);
      std::printf("party of 3, blocked step   %7.2f us (x stays %d)\n", blocked * 1e6, party.Place().x);
      status = 0;
    } else {
      std::fprintf(stderr, "the map or party did not load: %s\n", engine.ending.Message().c_str());
    }
  }
  host::SetCurrentDirectory(old_directory);
  return status;
}

}  // namespace
}  // namespace talvon

int main() { return talvon::Run(); }
