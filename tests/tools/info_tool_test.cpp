// talvon-tool info: the runtime's readers' verdict on engine files, and why
// and where a file they refuse fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FlicWriter.h"
#include "support/MapWriter.h"
#include "support/SpritesetWriter.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

using test::TempDir;

// Copies encoder output into a std::string by its iterator range, so zero bytes inside a map
// survive. The tests can then hand it to TempDir::Write and damage it with ordinary string calls.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Builds the baseline map: two 3 x 2 layers, one warp and two 4 x 4 tiles. Each call returns a new
// fixture, so a test may change its copy freely. The expected lines of the tests below quote these
// values, so a change here has to be made there too.
test::MapFixture SmallMap() {
  test::MapFixture map;
  map.music = "town.ogg";
  map.layers = {test::FilledLayer(3, 2, 0), test::FilledLayer(3, 2, 1)};
  map.layers[1].name = "top";
  // Index 5 is row 1, column 2 of a layer three cells wide. The tileset holds tiles 0 and 1, so
  // this one cell gives the count in "1 cells name no tile".
  map.layers[1].cells[5] = 7;  // names no tile
  test::MapEntityFixture warp;
  warp.type = 0;
  warp.name = "house.rmp";
  warp.fade = 250;
  map.entities = {warp};
  map.tileset.tile_width = map.tileset.tile_height = 4;
  map.tileset.tiles = {test::SolidTile(4, 4, RGBA{1, 2, 3, 255}), test::SolidTile(4, 4, RGBA{4, 5, 6, 255})};
  map.tileset.tiles[1].animated = true;
  map.tileset.tiles[1].next_tile = 0;
  map.tileset.tiles[1].delay = 9;
  // The mask has one byte for each of the 4 x 4 pixels. Tile 1 is given none, which is why the
  // description counts one tile with obstruction.
  map.tileset.tiles[0].obstruction.assign(16, 1);
  return map;
}

test::ToolRun Info(const TempDir& dir, const std::string& name, const std::string& contents) {
  return test::RunTalvonTool(dir, "info " + dir.Write(name, contents));
}

TEST(InfoTool, DescribesAMapTheRuntimeLoads) {
  TempDir dir;
  const test::ToolRun run = Info(dir, "town.rmp", Text(test::EncodeMap(SmallMap())));
  EXPECT_EQ(run.status, 0) << run.out;
  // Each line is looked for on its own, so neither their order nor further output matters.
  for (const char* line :
       {"music: 'town.ogg'", "layers: 2", "1 'top': 3 x 2 tiles, 1 cells name no tile",
        "warp    at (0, 0) on layer 0: to 'house.rmp', fade 250 ms",
        "tileset: 2 tiles of 4 x 4 pixels, 1 animated, 1 with obstruction", "verdict: the runtime loads it"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}

// Which tiles block, which of their pixels and where they are shown.
TEST(InfoTool, ListsTheObstructedTilesOfAMapAndWhereTheyAre) {
  TempDir dir;
  test::MapFixture map = SmallMap();
  // Turns cell (1, 1) of the top layer into tile 0. That tile then stands in seven cells, six
  // below and one here, which fills the list of six and adds "and 1 more cells"; tile 1 keeps
  // cells 0 to 3.
  map.layers[1].cells[4] = 0;
  map.tileset.tiles[1].obstruction = std::vector<uint8_t>(16, 0);
  // A mask index is y * 4 + x, so these are pixels (2, 1) and (3, 2), the two corners of the
  // expected bounds.
  map.tileset.tiles[1].obstruction[1 * 4 + 2] = map.tileset.tiles[1].obstruction[2 * 4 + 3] = 1;
  const test::ToolRun run = Info(dir, "town.rmp", Text(test::EncodeMap(map)));
  EXPECT_EQ(run.status, 0) << run.out;
  for (const char* line : {"  obstructed tile 0: 16 of 16 pixels, within (0, 0)-(3, 3); at layer 0 (0, 0), layer 0 "
                           "(1, 0), layer 0 (2, 0), layer 0 (0, 1), layer 0 (1, 1), layer 0 (2, 1) and 1 more cells\n",
                           "  obstructed tile 1: 2 of 16 pixels, within (2, 1)-(3, 2); at layer 1 (0, 0), layer 1 "
                           "(1, 0), layer 1 (2, 0), layer 1 (0, 1)\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}

// One change to a good map and the start of the reason expected for it. An empty `bytes` selects
// the cut, so a case can't ask for an overwrite of no bytes.
struct Damage {
  const char* what;
  size_t at;          // where the damage goes; with cut, the new length
  std::string bytes;  // written at `at`; empty: the file is cut at `at`
  std::string reason;
};

TEST(InfoTool, SaysWhyAndWhereAMapFails) {
  const std::string good = Text(test::EncodeMap(SmallMap()));
  // The two-byte values are built with an explicit length because their second byte is zero, where
  // a plain literal would end. They are stored low byte first: 02 00 reads as 2. The last case
  // leaves out how many bytes the reader needs, so the expected text stops at that word.
  const Damage damages[] = {
      {"short header", 100, "", "the file is 100 bytes, shorter than the 256-byte header"},
      {"signature", 0, "RMP!", "it does not begin with the signature '.rmp' (it begins with 52 4D 50 21)"},
      {"version", 4, std::string("\x02\x00", 2), "its version is 2; the runtime reads version 1"},
      {"string count", 17, std::string("\x04\x00", 2), "the header (byte 17) counts 4 strings; the runtime reads 3"},
      {"cut in the tileset", good.size() - 10, "",
       "it ends at byte " + std::to_string(good.size() - 10) + ", but the reader needs"},
  };
  for (const Damage& damage : damages) {
    TempDir dir;
    std::string bytes = good;
    if (damage.bytes.empty()) {
      bytes.resize(damage.at);
    } else {
      // Overwrites as many bytes as it inserts, so the length and all later offsets stay as they
      // were and only the named field is at fault.
      bytes.replace(damage.at, damage.bytes.size(), damage.bytes);
    }
    const test::ToolRun run = Info(dir, "bad.rmp", bytes);
    EXPECT_EQ(run.status, 1) << damage.what;
    EXPECT_NE(run.out.find("verdict: the runtime does not load it: " + damage.reason), std::string::npos)
        << damage.what << "\n"
        << run.out;
  }

  // The remaining maps are encoded whole, with nothing cut or overwritten. They are refused for
  // what they say: a tileset in another file, a start layer that isn't there, tiles without
  // height.
  TempDir dir;
  test::MapFixture external = SmallMap();
  external.tileset_name = "land.rts";
  const test::ToolRun named = Info(dir, "external.rmp", Text(test::EncodeMap(external)));
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.out.find("names the tileset file 'land.rts'"), std::string::npos) << named.out;
  test::MapFixture high_start = SmallMap();
  // The layers are numbered 0 and 1, so 2 is the first number past them.
  high_start.start_layer = 2;
  const test::ToolRun start = Info(dir, "start.rmp", Text(test::EncodeMap(high_start)));
  EXPECT_EQ(start.status, 1);
  EXPECT_NE(start.out.find("its start layer 2 is not one of its 2 layers"), std::string::npos) << start.out;
  test::MapFixture flat = SmallMap();
  flat.tileset.tile_height = 0;
  // The tiles are rebuilt with the new height so that they agree with the tileset's own size.
  flat.tileset.tiles = {test::SolidTile(4, 0, RGBA{1, 2, 3, 255}), test::SolidTile(4, 0, RGBA{4, 5, 6, 255})};
  const test::ToolRun empty_tiles = Info(dir, "flat.rmp", Text(test::EncodeMap(flat)));
  EXPECT_EQ(empty_tiles.status, 1);
  EXPECT_NE(empty_tiles.out.find("its tiles are 4 x 0 pixels, which the map engine can't place"), std::string::npos)
      << empty_tiles.out;
}

TEST(InfoTool, JudgesSpritesetsFontsWindowStylesAndFlics) {
  TempDir dir;
  const test::ToolRun font = test::RunTalvonTool(
      dir, "font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf " + (dir / "f.rfn") + " --size 10");
  // Stops the test here if no font was made, because the checks below read and cut that file.
  ASSERT_EQ(font.status, 0) << font.err;
  const test::ToolRun font_info = test::RunTalvonTool(dir, "info " + (dir / "f.rfn"));
  EXPECT_EQ(font_info.status, 0);
  EXPECT_NE(font_info.out.find("characters: 256, version 1"), std::string::npos) << font_info.out;
  std::string cut_font = test::ReadFile(dir / "f.rfn");
  // Half the file is gone, and the message must give exactly the length that is left.
  cut_font.resize(cut_font.size() / 2);
  const test::ToolRun cut = Info(dir, "cut.rfn", cut_font);
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.out.find("it ends at byte " + std::to_string(cut_font.size())), std::string::npos) << cut.out;

  test::SpritesetFixture spriteset;
  spriteset.version = 3;
  const test::ToolRun sprites = Info(dir, "s.rss", Text(test::EncodeSpriteset(spriteset)));
  EXPECT_EQ(sprites.status, 1);
  EXPECT_NE(sprites.out.find("its version is 3; the runtime reads version 1 or 2"), std::string::npos) << sprites.out;

  // After the four signature bytes there are just zeros, so the version field reads 0.
  const test::ToolRun style = Info(dir, "w.rws", ".rws" + std::string(60, '\0'));
  EXPECT_EQ(style.status, 1);
  EXPECT_NE(style.out.find("its version is 0"), std::string::npos) << style.out;

  const test::ToolRun flic = test::RunTalvonTool(dir, "info " TALVON_TEST_DATA "/flic/pillow/a.fli");
  EXPECT_EQ(flic.status, 0) << flic.out;
  EXPECT_NE(flic.out.find("FLIC animation"), std::string::npos) << flic.out;
  // The letter x is byte 0x78, so any 16-bit field of this header reads 0x7878, which is 30840.
  const test::ToolRun not_flic = Info(dir, "x.flc", std::string(200, 'x'));
  EXPECT_EQ(not_flic.status, 1);
  EXPECT_NE(not_flic.out.find("its header (30840 frames of 30840 x 30840 pixels, 30840 bits) is refused"),
            std::string::npos)
      << not_flic.out;

  const test::ToolRun unknown = Info(dir, "x.txt", "hello");
  EXPECT_EQ(unknown.status, 1);
  // A missing argument is a usage error with status 2; a file that can't be read or isn't accepted
  // gives 1.
  EXPECT_EQ(test::RunTalvonTool(dir, "info").status, 2);
  EXPECT_EQ(test::RunTalvonTool(dir, "info " + (dir / "missing.rmp")).status, 1);
}

}  // namespace
}  // namespace talvon
