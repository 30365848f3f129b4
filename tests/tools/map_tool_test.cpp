// talvon-tool map: Tiled maps (TMX and JSON) made into .rmp files and read
// back with the runtime's own map reader, and the Tiled features it refuses.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/PngWriter.h"
#include "platform/host/GameFiles.h"
#include "resources/MapFile.h"
#include "support/LandTileset.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"
#include "support/TiledScene.h"
#include "support/ToolRun.h"

namespace talvon {
namespace {

using test::TempDir;

// Tile i's pixel (x, y) of the 2 x 2 tileset picture.
RGBA TilePixel(int tile, int x, int y) {
  // Makes each pixel tell where it came from: red gives the tile (10, 70, 130, 190), green the
  // column and blue the row, each in steps of 30 up to 210. A swapped, shifted or mirrored tile
  // therefore shows in the values. Tile 4 would still fit in a byte at 250; tile 5 would wrap.
  return RGBA{static_cast<uint8_t>(60 * tile + 10), static_cast<uint8_t>(30 * x), static_cast<uint8_t>(30 * y), 255};
}

// Returns nothing because ASSERT_TRUE needs a void function. A fatal failure here happens during
// SetUp, and googletest then skips the test's body.
void WriteTilesetPicture(const TempDir& dir) {
  std::vector<RGBA> pixels(16 * 16);
  for (int tile = 0; tile < 4; ++tile) {
    for (int y = 0; y < 8; ++y) {
      // Tiles run left to right, then down. Tile 3 starts at (8, 8), so its pixel (2, 5) lands at
      // index (8 + 5) * 16 + 8 + 2 = 218.
      for (int x = 0; x < 8; ++x) pixels[(tile / 2 * 8 + y) * 16 + tile % 2 * 8 + x] = TilePixel(tile, x, y);
    }
  }
  std::string message;
  ASSERT_TRUE(WritePng(dir / "land.png", 16, 16, pixels.data(), message)) << message;
}

// Two layers (CSV, and zlib with empty cells) and one object of each kind.
const char kTmx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="8" tileheight="8" infinite="0" nextlayerid="4" nextobjectid="5">
 <properties>
  <property name="music" value="town.ogg"/>
  <property name="script" value="town.js"/>
  <property name="start_x" type="int" value="12"/>
  <property name="start_y" type="int" value="4"/>
  <property name="start_layer" type="int" value="1"/>
  <property name="start_direction" value="left"/>
 </properties>
 <tileset firstgid="1" source="land.tsx"/>
 <layer id="1" name="ground" width="3" height="2">
  <data encoding="csv">1,2,3,
4,1,2</data>
 </layer>
 <layer id="2" name="top" width="3" height="2">
  <data encoding="base64" compression="zlib">eJxjYGBgYGFABUxADAAAcAAH</data>
 </layer>
 <objectgroup id="3" name="things">
  <object id="1" name="door" type="warp" x="16" y="0" width="8" height="8">
   <properties><property name="map" value="house.rmp"/><property name="fade" type="int" value="500"/></properties>
  </object>
  <object id="2" name="guard" type="person" x="4" y="12">
   <properties><property name="spriteset" value="guard.rss"/><property name="direction" value="right"/></properties>
   <point/>
  </object>
  <object id="3" name="sign" class="trigger" x="0" y="8" width="8" height="8">
   <properties><property name="function" value="ReadSign"/></properties>
  </object>
  <object id="4" name="chest" type="doodad" gid="4" x="8" y="16" width="8" height="8">
   <properties>
    <property name="spriteset" value="chest.rss"/><property name="function" value="OpenChest"/>
    <property name="obstructive" type="bool" value="true"/><property name="activation" type="int" value="1"/>
   </properties>
  </object>
 </objectgroup>
</map>
)";

// The same map in Tiled's JSON, its tileset inside and its top layer gzip'd.
const char kJson[] = R"({
 "compressionlevel": -1, "height": 2, "infinite": false, "nextlayerid": 4, "nextobjectid": 5,
 "orientation": "orthogonal", "renderorder": "right-down", "tiledversion": "1.10.2", "tileheight": 8,
 "tilewidth": 8, "type": "map", "version": "1.10", "width": 3,
 "properties": [
  {"name": "music", "type": "string", "value": "town.ogg"},
  {"name": "script", "type": "string", "value": "town.js"},
  {"name": "start_x", "type": "int", "value": 12},
  {"name": "start_y", "type": "int", "value": 4},
  {"name": "start_layer", "type": "int", "value": 1},
  {"name": "start_direction", "type": "string", "value": "left"}],
 "tilesets": [{
  "columns": 2, "firstgid": 1, "image": "land.png", "imageheight": 16, "imagewidth": 16, "margin": 0,
  "name": "land", "spacing": 0, "tilecount": 4, "tileheight": 8, "tilewidth": 8,
  "tiles": [
   {"id": 0, "properties": [{"name": "obstructed", "type": "bool", "value": true}]},
   {"id": 1, "animation": [{"tileid": 1, "duration": 100}, {"tileid": 2, "duration": 250}]},
   {"id": 2, "objectgroup": {"draworder": "index", "id": 2, "name": "", "opacity": 1, "type": "objectgroup",
    "visible": true, "x": 0, "y": 0, "objects": [{"height": 0, "id": 1, "name": "", "rotation": 0, "type": "",
    "visible": true, "width": 0, "x": 0, "y": 0, "polygon": [{"x": 0, "y": 0}, {"x": 8, "y": 0}, {"x": 0, "y": 8}]}]}},
   {"id": 3, "objectgroup": {"draworder": "index", "id": 2, "name": "", "opacity": 1, "type": "objectgroup",
    "visible": true, "x": 0, "y": 0, "objects": [{"height": 8, "id": 1, "name": "", "rotation": 0, "type": "",
    "visible": true, "width": 4, "x": 0, "y": 0}]}}]}],
 "layers": [
  {"data": [1, 2, 3, 4, 1, 2], "height": 2, "id": 1, "name": "ground", "opacity": 1, "type": "tilelayer",
   "visible": true, "width": 3, "x": 0, "y": 0},
  {"compression": "gzip", "data": "H4sIAAAAAAACA2NgYGBgYUAFTEAMAPLpJUcYAAAA", "encoding": "base64", "height": 2, "id": 2,
   "name": "top", "opacity": 1, "type": "tilelayer", "visible": true, "width": 3, "x": 0, "y": 0},
  {"draworder": "topdown", "id": 3, "name": "things", "opacity": 1, "type": "objectgroup", "visible": true,
   "x": 0, "y": 0, "objects": [
   {"height": 8, "id": 1, "name": "door", "rotation": 0, "type": "warp", "visible": true, "width": 8, "x": 16, "y": 0,
    "properties": [{"name": "map", "type": "string", "value": "house.rmp"}, {"name": "fade", "type": "int", "value": 500}]},
   {"height": 0, "id": 2, "name": "guard", "point": true, "rotation": 0, "type": "person", "visible": true,
    "width": 0, "x": 4, "y": 12, "properties": [{"name": "spriteset", "type": "string", "value": "guard.rss"},
    {"name": "direction", "type": "string", "value": "right"}]},
   {"height": 8, "id": 3, "name": "sign", "rotation": 0, "class": "trigger", "visible": true, "width": 8, "x": 0,
    "y": 8, "properties": [{"name": "function", "type": "string", "value": "ReadSign"}]},
   {"gid": 4, "height": 8, "id": 4, "name": "chest", "rotation": 0, "type": "doodad", "visible": true, "width": 8,
    "x": 8, "y": 16, "properties": [{"name": "spriteset", "type": "string", "value": "chest.rss"},
    {"name": "function", "type": "string", "value": "OpenChest"},
    {"name": "obstructive", "type": "bool", "value": true}, {"name": "activation", "type": "int", "value": 1}]}]}]
})";

// The peak resident memory of the tool's run, in kilobytes.
long PeakKilobytesOfToolRun(const TempDir& dir, const std::string& args) {
  // Drops the run's own result, so callers that need its messages read stderr.txt from the
  // directory afterwards.
  return test::PeakKilobytesOfProgramsRun([&] { test::RunTalvonTool(dir, args); });
}

// Gives each test a directory holding the tileset and the picture it names. googletest builds a
// new fixture for every test, so files don't pass between tests, but all conversions within one
// test share the directory.
class MapTool : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTilesetPicture(dir_);
    dir_.Write("land.tsx", test::kLandTsx);
  }
  // Converts `text` under the given file name. The result goes to out.rmp each time, so a test
  // that compares two conversions has to read the first before starting the second. `options` is
  // joined on as it is and must begin with a space.
  test::ToolRun Convert(const std::string& name, const std::string& text, const std::string& options = "") {
    return test::RunTalvonTool(dir_, "map " + dir_.Write(name, text) + " " + (dir_ / "out.rmp") + options);
  }
  TempDir dir_;
};

// Changes the first occurrence only. A missing `from` is reported as a failure: without that, an
// edit to a sample map could leave a table entry converting the unchanged map. The text then comes
// back as it was.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Compares the blocked state of all 64 pixels with a rule. The rule is a plain function pointer,
// so the lambdas passed in can't capture anything. EXPECT lets the loop go on and list every
// differing pixel.
void ExpectObstructed(const Tile& tile, bool (*expected)(int x, int y), const char* name) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(tile.IsObstructed(x, y), expected(x, y)) << name << " at " << x << "," << y;
  }
}

TEST_F(MapTool, TmxBecomesTheMapTheRuntimeReads) {
  const test::ToolRun run = Convert("town.tmx", kTmx);
  ASSERT_EQ(run.status, 0) << run.err;
  MapFile map;
  ASSERT_TRUE(map.Read(host::GameFiles(), dir_ / "out.rmp"));

  EXPECT_EQ(map.GetStartX(), 12);
  EXPECT_EQ(map.GetStartY(), 4);
  EXPECT_EQ(map.GetStartLayer(), 1);
  // The start direction "left" is stored as 6, and the person's "right" further down as 2.
  EXPECT_EQ(map.GetStartDirection(), 6);
  EXPECT_EQ(map.GetMusic(), "town.ogg");
  EXPECT_EQ(map.GetScript(), "town.js");
  // Both layers are used by index below, so any other count ends the test.
  ASSERT_EQ(map.GetLayerCount(), 2);
  EXPECT_EQ(map.GetLayer(0)->GetName(), "ground");
  // Tile 1 animates through tile 2, which shows alone in cell (2, 0) too:
  // the animation's second frame and the still tile 2 are two tiles.
  EXPECT_EQ(map.GetLayer(0)->GetCells(), (std::vector<int32_t>{0, 1, 3, 4, 0, 1}));
  // Empty cells show the transparent tile made last.
  EXPECT_EQ(map.GetLayer(1)->GetCells(), (std::vector<int32_t>{5, 4, 5, 5, 5, 1}));

  const Tileset& tiles = map.GetTileset();
  // Four tiles come from the tileset, one more because tile 2 is needed both as a frame and
  // standing still, and one is the transparent tile.
  ASSERT_EQ(tiles.GetTileCount(), 6);
  EXPECT_EQ(tiles.GetTileWidth(), 8);
  // Maps a tile of the written file to the Tiled tile whose picture it must have; 2 appears twice
  // for the frame and its still copy. The transparent tile 5 is left out and checked by itself.
  const int source_of[] = {0, 1, 2, 2, 3};
  for (int tile = 0; tile < 5; ++tile) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const RGBA got = tiles.GetTile(tile)->GetPixel(x, y), want = TilePixel(source_of[tile], x, y);
        ASSERT_TRUE(got.red == want.red && got.green == want.green && got.blue == want.blue && got.alpha == 255)
            << "tile " << tile << " at " << x << "," << y;
      }
    }
  }
  // One inner pixel stands for the whole transparent tile.
  EXPECT_EQ(tiles.GetTile(5)->GetPixel(3, 3).alpha, 0);

  // 100 ms is 6 frames, 250 ms 15; the cycle goes 1 -> 2 -> 1.
  EXPECT_FALSE(tiles.GetTile(0)->IsAnimated());
  EXPECT_TRUE(tiles.GetTile(1)->IsAnimated());
  // Tile numbers here are those of the written file. They match Tiled's for this pair just because
  // nothing was inserted before them.
  EXPECT_EQ(tiles.GetTile(1)->GetNextTile(), 2);
  EXPECT_EQ(tiles.GetTile(1)->GetDelay(), 6);
  EXPECT_TRUE(tiles.GetTile(2)->IsAnimated());
  EXPECT_EQ(tiles.GetTile(2)->GetNextTile(), 1);
  EXPECT_EQ(tiles.GetTile(2)->GetDelay(), 15);
  EXPECT_FALSE(tiles.GetTile(3)->IsAnimated());

  // The tile's "obstructed" property blocks it whole, without a collision shape.
  ExpectObstructed(
      *tiles.GetTile(0), [](int, int) { return true; }, "tile 0");
  ExpectObstructed(
      *tiles.GetTile(1), [](int, int) { return false; }, "tile 1");
  // The shape is the triangle (0, 0), (8, 0), (0, 8), and a pixel counts by its centre: x + 0.5 +
  // y + 0.5 must be below 8, so x + y < 7. Pixel (3, 3) is blocked; (3, 4), whose centre lies on
  // the edge, is not.
  ExpectObstructed(
      *tiles.GetTile(2), [](int x, int y) { return x + y < 7; }, "tile 2");
  // The still copy of the same Tiled tile must carry the same collision as the animation frame.
  ExpectObstructed(
      *tiles.GetTile(3), [](int x, int y) { return x + y < 7; }, "tile 3");
  // The shape is a rectangle four pixels wide over the full height.
  ExpectObstructed(
      *tiles.GetTile(4), [](int x, int) { return x < 4; }, "tile 4");

  // The entities are taken by index and cast to their kinds below, in the order of the objects in
  // the map. Each kind is asserted before fields of its own type are read.
  ASSERT_EQ(map.GetEntityCount(), 4);
  const auto& warp = static_cast<const WarpEntity&>(*map.GetEntity(0));
  ASSERT_EQ(warp.kind, MapEntity::kWarp);
  // A box becomes its centre: x 16 to 24 gives 20, y 0 to 8 gives 4.
  EXPECT_EQ(warp.x, 20);
  EXPECT_EQ(warp.y, 4);
  // The object layer comes after both tile layers, so its objects belong to the nearest one below
  // it, number 1.
  EXPECT_EQ(warp.layer, 1);
  EXPECT_EQ(warp.destination_map, "house.rmp");
  EXPECT_EQ(warp.fade_duration, 500);
  const auto& person = static_cast<const PersonEntity&>(*map.GetEntity(1));
  ASSERT_EQ(person.kind, MapEntity::kPerson);
  // The person is a point, so its coordinates pass through unchanged.
  EXPECT_EQ(person.x, 4);
  EXPECT_EQ(person.y, 12);
  EXPECT_EQ(person.spriteset, "guard.rss");
  EXPECT_EQ(person.direction, 2);
  const auto& trigger = static_cast<const TriggerEntity&>(*map.GetEntity(2));
  ASSERT_EQ(trigger.kind, MapEntity::kTrigger);
  // The trigger's y names the top of its box, unlike the tile object's: 0 to 8 and 8 to 16 give
  // (4, 12).
  EXPECT_EQ(trigger.x, 4);
  EXPECT_EQ(trigger.y, 12);
  EXPECT_EQ(trigger.function, "ReadSign");
  // A tile object stands on its y: its box is 8..16.
  const auto& doodad = static_cast<const DoodadEntity&>(*map.GetEntity(3));
  ASSERT_EQ(doodad.kind, MapEntity::kDoodad);
  // The box runs from 8 to 16 across as well, so the centre is 12 both ways.
  EXPECT_EQ(doodad.x, 12);
  EXPECT_EQ(doodad.y, 12);
  EXPECT_EQ(doodad.spriteset, "chest.rss");
  EXPECT_EQ(doodad.function, "OpenChest");
  EXPECT_TRUE(doodad.obstructive);
  EXPECT_EQ(doodad.activation, 1);
}

TEST_F(MapTool, JsonWithEmbeddedTilesetMakesTheSameFileAsTmx) {
  ASSERT_EQ(Convert("town.tmx", kTmx).status, 0);
  // Has to be read now, since the next conversion writes to the same file.
  const std::string from_tmx = test::ReadFile(dir_ / "out.rmp");
  const test::ToolRun run = Convert("town.json", kJson);
  ASSERT_EQ(run.status, 0) << run.err;
  // Equal bytes mean that the detailed checks made on the TMX result hold for JSON too.
  EXPECT_EQ(test::ReadFile(dir_ / "out.rmp"), from_tmx);

  // Plain base64 data and an external .tsj tileset read the same.
  std::string json = Replaced(kJson, R"("compression": "gzip", "data": "H4sIAAAAAAACA2NgYGBgYUAFTEAMAPLpJUcYAAAA")",
                              R"("data": "AAAAAAQAAAAAAAAAAAAAAAAAAAACAAAA")");
  // Marks out the embedded tileset object, braces included but without the list's brackets, so the
  // same span can be written as a file and then replaced by a reference.
  const size_t tileset = json.find(R"({
  "columns")");
  const size_t layers = json.find(R"(],
 "layers")");
  // Must come before the replacement, because both positions belong to the text as it is now.
  dir_.Write("land.tsj", json.substr(tileset, layers - tileset));
  json.replace(tileset, layers - tileset, R"({"firstgid": 1, "source": "land.tsj"})");
  const test::ToolRun external = Convert("town2.json", json);
  ASSERT_EQ(external.status, 0) << external.err;
  EXPECT_EQ(test::ReadFile(dir_ / "out.rmp"), from_tmx);
}

// A flipped animated tile animates through flipped frames, each frame's
// collision turned with it.
TEST_F(MapTool, AFlippedAnimationShowsItsFramesFlipped) {
  // 2147483650 is 2^31 + 2. The top bit is Tiled's horizontal flip, and number 2 is tile 1 of a
  // tileset that starts at 1, the animated one.
  const test::ToolRun run = Convert("town.tmx", Replaced(kTmx, "1,2,3,", "1,2147483650,3,"));
  ASSERT_EQ(run.status, 0) << run.err;
  MapFile map;
  ASSERT_TRUE(map.Read(host::GameFiles(), dir_ / "out.rmp"));
  const Tileset& tiles = map.GetTileset();
  // Takes the tile's number from the map instead of assuming one, as the order of the written
  // tiles isn't what this test is about.
  const int first = map.GetLayer(0)->GetCells()[1];
  const Tile& one = *tiles.GetTile(first);
  ASSERT_TRUE(one.IsAnimated());
  const Tile& two = *tiles.GetTile(one.GetNextTile());
  ASSERT_TRUE(two.IsAnimated());
  // The second frame leads back to the first, so the flipped cycle is closed and never runs into
  // unflipped tiles.
  EXPECT_EQ(two.GetNextTile(), first);
  EXPECT_EQ(one.GetDelay(), 6);
  EXPECT_EQ(two.GetDelay(), 15);
  // Column x must show the source's column 7 - x. Red proves the tile and green the mirroring;
  // blue follows the row alone, which a horizontal flip leaves as it is.
  for (const auto& [tile, source] : {std::pair{&one, 1}, std::pair{&two, 2}}) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(tile->GetPixel(x, y).red, TilePixel(source, 7 - x, y).red);
        EXPECT_EQ(tile->GetPixel(x, y).green, TilePixel(source, 7 - x, y).green) << source << " at " << x << "," << y;
      }
    }
  }
  ExpectObstructed(
      one, [](int, int) { return false; }, "frame 1");
  // The triangle of tile 2 with x replaced by 7 - x, so its full side is now on the right.
  ExpectObstructed(
      two, [](int x, int y) { return (7 - x) + y < 7; }, "frame 2");
}

// kTmx and kJson with a second tileset, props.tsx (PropsTsx) from gid 5,
// their chest its tile 1; props aligns tile objects by their top-left corner,
// so a chest counted in the wrong tileset stands 8 pixels off.
std::string TmxOfTwoTilesets() {
  // The land tileset uses numbers 1 to 4, so the second can start at 5 and its tile 1 is number 6.
  return Replaced(Replaced(kTmx, R"(<tileset firstgid="1" source="land.tsx"/>)",
                           R"(<tileset firstgid="1" source="land.tsx"/><tileset firstgid="5" source="props.tsx"/>)"),
                  R"(gid="4")", R"(gid="6")");
}

std::string JsonOfTwoTilesets() {
  // The tile number is changed first, while the positions are looked up in the changed text
  // afterwards. The embedded tileset gives way to two file references, since a template's tileset
  // is matched to the map's by file.
  std::string json = Replaced(kJson, R"({"gid": 4,)", R"({"gid": 6,)");
  const size_t tileset = json.find(R"({
  "columns")");
  const size_t layers = json.find(R"(],
 "layers")");
  return json.replace(tileset, layers - tileset,
                      R"({"firstgid": 1, "source": "land.tsx"}, {"firstgid": 5, "source": "props.tsx"})");
}

// The fade of 100 differs on purpose from the map's 500. The object made from this template gives
// its own fade, so 100 in the result would mean the template had won, while the destination map
// can come only from here.
const char kDoorTx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <object name="door" type="warp" width="8" height="8">
  <properties><property name="map" value="house.rmp"/><property name="fade" type="int" value="100"/></properties>
 </object>
</template>
)";

// The same door in JSON, again with the fade that the map's own value must override.
const char kDoorTj[] = R"({"type": "template", "object": {"name": "door", "type": "warp", "width": 8, "height": 8,
 "rotation": 0, "visible": true, "properties": [{"name": "map", "type": "string", "value": "house.rmp"},
 {"name": "fade", "type": "int", "value": 100}]}})";

// Its tileset is named from the template's directory, as Tiled writes it.
const char kChestTx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../props.tsx"/>
 <object name="chest" type="doodad" gid="2" width="8" height="8"/>
</template>
)";

// Tile number 2 counts from this file's firstgid of 1 and means tile 1 of the props tileset, which
// the map knows as number 6. A JSON template may name a tileset in Tiled's XML format.
const char kChestTj[] = R"({"type": "template", "tileset": {"firstgid": 1, "source": "../props.tsx"},
 "object": {"name": "chest", "type": "doodad", "gid": 2, "width": 8, "height": 8, "rotation": 0, "visible": true}})";

// Differs from the land tileset in name and alignment alone. With the top-left alignment the chest
// at y 16 covers 16 to 24, with the default 8 to 16, so the written file shows which tileset was
// used.
std::string PropsTsx() {
  return Replaced(test::kLandTsx, R"(name="land")", R"(name="props" objectalignment="topleft")");
}

// An object made from a template takes the template's class, size, tile and
// properties, its own properties first; a template's tile counts in the
// template's tileset, found among the map's by its file.
TEST_F(MapTool, ObjectsOfTemplatesAreWhatTheirTemplatesSay) {
  // Lies beside the maps, while the templates are written to objects/ and reach it as
  // ../props.tsx. Both spellings have to be recognised as one file.
  dir_.Write("props.tsx", PropsTsx());
  // Each case is converted twice under one map name: with the object written out, then with the
  // same object taken from a template. Nothing else differs, so the two files must be equal byte
  // for byte.
  const struct {
    const char* what;
    const char* map_name;
    std::string map;        // its objects written out in full
    const char* written;    // one of them
    const char* templated;  // the same object made from a template
    const char* template_name;
    const char* template_text;
  } cases[] = {
      {"TMX", "town.tmx", kTmx, R"(<object id="1" name="door" type="warp" x="16" y="0" width="8" height="8">
   <properties><property name="map" value="house.rmp"/><property name="fade" type="int" value="500"/></properties>)",
       R"(<object id="1" template="objects/door.tx" x="16" y="0">
   <properties><property name="fade" type="int" value="500"/></properties>)",
       "objects/door.tx", kDoorTx},
      {"JSON", "town.json", kJson,
       R"("name": "door", "rotation": 0, "type": "warp", "visible": true, "width": 8, "x": 16, "y": 0,
    "properties": [{"name": "map", "type": "string", "value": "house.rmp"}, {"name": "fade")",
       R"("template": "objects/door.tj", "x": 16, "y": 0,
    "properties": [{"name": "fade")",
       "objects/door.tj", kDoorTj},
      {"TMX tile of the second tileset", "town.tmx", TmxOfTwoTilesets(),
       R"(name="chest" type="doodad" gid="6" x="8" y="16" width="8" height="8")",
       R"(template="objects/chest.tx" x="8" y="16")", "objects/chest.tx", kChestTx},
      {"JSON tile of the second tileset", "town.json", JsonOfTwoTilesets(),
       R"("gid": 6, "height": 8, "id": 4, "name": "chest", "rotation": 0, "type": "doodad",)",
       R"("id": 4, "template": "objects/chest.tj",)", "objects/chest.tj", kChestTj},
  };
  for (const auto& object : cases) {
    const test::ToolRun written = Convert(object.map_name, object.map);
    ASSERT_EQ(written.status, 0) << object.what << ": " << written.err;
    // Kept before the templated map is converted to the same path.
    const std::string expected = test::ReadFile(dir_ / "out.rmp");
    dir_.Write(object.template_name, object.template_text);
    // Swaps just the one object for its templated form. Replaced fails the test if the written
    // form is not in the map.
    const test::ToolRun run = Convert(object.map_name, Replaced(object.map, object.written, object.templated));
    ASSERT_EQ(run.status, 0) << object.what << ": " << run.err;
    EXPECT_EQ(test::ReadFile(dir_ / "out.rmp"), expected) << object.what;
  }
}

// A template's tile must come from one of the map's tilesets, and its file
// is checked like every other.
TEST_F(MapTool, RefusesTemplatesTheMapCannotUseByName) {
  // The file exists beside the map but the sample maps don't use it. A template naming it is
  // therefore refused for what the map lacks, not for a file that can't be opened.
  dir_.Write("props.tsx", PropsTsx());
  // This template lies next to the map, not in objects/, which is why the cases below take the
  // "../" out of its tileset's path where the file has to be found.
  const std::string tmx = Replaced(kTmx, R"(name="chest" type="doodad" gid="4" x="8" y="16" width="8" height="8")",
                                   R"(template="chest.tx" x="8" y="16")");
  const std::string json =
      Replaced(kJson, R"("gid": 4, "height": 8, "id": 4, "name": "chest", "rotation": 0, "type": "doodad",)",
               R"("id": 4, "template": "chest.tj",)");
  // `map` refers to one of the two strings above, which outlive the table. The template's text is
  // a string of its own because most cases build it by replacement.
  const struct {
    const char* what;
    const char* map_name;
    const std::string& map;
    const char* template_name;
    std::string template_text;
    const char* message;
  } cases[] = {
      {"TMX tile of a tileset the map lacks", "town.tmx", tmx, "chest.tx", Replaced(kChestTx, "../props", "props"),
       "object 'chest' (id 4) in layer 'things': its template 'chest.tx' shows a tile of 'props.tsx', and the map has "
       "no tileset from that file"},
      // The map's land tileset is written inside it, where no file holds it.
      {"JSON tile of a tileset the map lacks", "town.json", json, "chest.tj", Replaced(kChestTj, "../props", "land"),
       "object 'chest' (id 4) in layer 'things': its template 'chest.tj' shows a tile of 'land.tsx', and the map has "
       "no tileset from that file"},
      {"TMX tile without a tileset", "town.tmx", tmx, "chest.tx",
       Replaced(kChestTx, R"(<tileset firstgid="1" source="../props.tsx"/>)", ""),
       "its template 'chest.tx' is a tile object but names no tileset"},
      {"JSON tile before its tileset", "town.json", json, "chest.tj",
       Replaced(kChestTj, R"("firstgid": 1)", R"("firstgid": 3)"),
       "its template 'chest.tj': its tile number 2 is not in its tileset, which starts at 3"},
      {"TMX element in a template's tileset", "town.tmx", tmx, "chest.tx",
       Replaced(kChestTx, R"(source="../props.tsx"/>)", R"(source="../props.tsx"><image/></tileset>)"),
       "template 'chest.tx': Tiled's <image> is not supported"},
      {"JSON template of another type", "town.json", json, "chest.tj",
       Replaced(kChestTj, R"("type": "template")", R"("type": "tileset")"),
       "template 'chest.tj': type 'tileset' is not supported (only 'template')"},
      {"JSON template object that is a list", "town.json", json, "chest.tj", R"({"object": []})",
       "template 'chest.tj': 'object' must be an object"},
  };
  for (const auto& refused : cases) {
    dir_.Write(refused.template_name, refused.template_text);
    const test::ToolRun run = Convert(refused.map_name, refused.map);
    EXPECT_EQ(run.status, 1) << refused.what;
    EXPECT_NE(run.err.find(refused.message), std::string::npos) << refused.what << ": " << run.err;
    // No conversion in this test succeeds, so a file here could come only from a refused map.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.rmp")) << refused.what;
  }
}

// A change to a sample file and the text the tool must then print. `from` has to occur in the
// sample, where its first occurrence is replaced, and `message` is a part of the error output. The
// tables of warnings and of long values use the same type.
struct Refusal {
  const char* what;
  const char* from;
  const char* to;
  const char* message;
};

// Each Tiled feature the engine's map can't hold is refused by name.
const Refusal kTmxRefusals[] = {
    {"isometric", R"(orientation="orthogonal")", R"(orientation="isometric")",
     "orientation 'isometric' is not supported"},
    {"staggered", R"(orientation="orthogonal")", R"(orientation="staggered" staggeraxis="y")",
     "orientation 'staggered' is not supported"},
    {"zstd", R"(compression="zlib")", R"(compression="zstd")", "layer 'top': zstd compression is not supported"},
    {"tile outside the tileset", "1,2,3,", "1,9,3,", "layer 'ground', cell (1, 0): tile 8 of tileset 'land' is not in"},
    {"tile before every tileset", R"(<tileset firstgid="1")", R"(<tileset firstgid="3")",
     "layer 'ground', cell (0, 0): tile number 1 is not in any tileset"},
    {"hexagonal rotation", "1,2,3,", "268435457,2,3,", "layer 'ground', cell (0, 0): a tile rotated as on a hexagonal"},
    {"parallax", R"(name="top")", R"(name="top" parallaxx="0.5")", "layer 'top': parallaxx '0.5' is not supported"},
    {"missing tileset file", R"(source="land.tsx")", R"(source="nosuch.tsx")",
     "cannot open 'nosuch.tsx' (named by tileset 1 of '"},
    {"repeated image layer", R"(<objectgroup id="3")",
     R"(<imagelayer id="5" name="sky" repeatx="1"><image source="land.png"/></imagelayer><objectgroup id="3")",
     "image layer 'sky': repeatx '1' is not supported"},
    {"missing property", R"(<property name="map" value="house.rmp"/>)", "", "a warp needs the property 'map'"},
    {"rotated object", R"(name="sign")", R"(name="sign" rotation="45")",
     "object 'sign' (id 3) in layer 'things': a rotated trigger is not supported"},
    {"missing template", R"(name="sign")", R"(name="sign" template="sign.tx")",
     "cannot open 'sign.tx' (the template of object 'sign' (id 3) in layer 'things' of '"},
    {"bad start layer", R"(name="start_layer" type="int" value="1")", R"(name="start_layer" type="int" value="2")",
     "start_layer 2 is not one of its 2 tile layers"},
    {"bad direction", R"(value="right")", R"(value="sideways")", "property 'direction' is 'sideways'"},
    {"person off the map's top", R"(x="4" y="12")", R"(x="4" y="-3")",
     "object 'guard' (id 2) in layer 'things': its place"},
    {"short layer data", "4,1,2</data>", "4,1</data>", "layer 'ground': its data holds 5 cells, not 6"},
    {"damaged zlib", "eJxjYGBgYGFABUxADAAAcAAH", "eJxjYGBgYGFABUxADAAAcAAA", "layer 'top': its compressed data"},
    {"long layer data", "4,1,2</data>", "4,1,2,3</data>",
     "layer 'ground': its data holds more than the layer's 6 cells"},
    {"long zlib data", "eJxjYGBgYGFABUxADAAAcAAH", "eNpjYGBgYGFABUxQGgAAjAAH",
     "layer 'top': its data holds more than the layer's 6 cells"},
};

TEST_F(MapTool, RefusesWhatTheEngineCannotHoldByName) {
  for (const Refusal& refusal : kTmxRefusals) {
    // Every case starts again from the unchanged sample, so a message is due to that case's change
    // alone.
    const test::ToolRun run = Convert("refused.tmx", Replaced(kTmx, refusal.from, refusal.to));
    EXPECT_EQ(run.status, 1) << refusal.what;
    EXPECT_NE(run.err.find(refusal.message), std::string::npos) << refusal.what << ": " << run.err;
    // A refusal must leave no output behind. The directory holds no earlier result, because all
    // conversions in this test are refused.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.rmp")) << refusal.what;
  }
}

// What Talvon has no use for, and what can never work in the game, is left
// out with a warning; --strict refuses it.
const Refusal kTmxWarnings[] = {
    {"object of another class", R"(type="warp")", R"(type="teleport")",
     "object 'door' (id 1) in layer 'things': its class is 'teleport', not warp, person, trigger or doodad; left out"},
    {"object without a class", R"(type="warp")", "", "object 'door' (id 1) in layer 'things': its class is ''"},
    {"hidden object", R"(type="warp")", R"(type="warp" visible="0")",
     "object 'door' (id 1) in layer 'things': hidden in Tiled; left out"},
    {"unknown object property", R"(name="fade")", R"(name="fadeout")",
     "object 'door' (id 1) in layer 'things': property 'fadeout' means nothing to Talvon; left out"},
    {"polyline object", "<point/>", R"(<polyline points="0,0 4,4"/>)",
     "object 'guard' (id 2) in layer 'things': a polyline means nothing to Talvon; left out"},
    {"text object", "<point/>", "<text>Halt!</text>", "object 'guard' (id 2) in layer 'things': a text object means"},
    {"layer properties", R"(<data encoding="csv">)",
     R"(<properties><property name="x" value="1"/></properties><data encoding="csv">)",
     "layer 'ground': its properties mean nothing to Talvon"},
    {"unknown map property", R"(<property name="music")", R"(<property name="weather")",
     "the map's properties: property 'weather' means nothing to Talvon"},
    {"warp off the party's layer", R"(name="start_layer" type="int" value="1")",
     R"(name="start_layer" type="int" value="0")",
     "object 'door' (id 1) in layer 'things': it stands on layer 'top', where the party never walks, so it can never"},
    {"objects above no tile layer", R"(<layer id="1" name="ground")",
     R"(<objectgroup id="9" name="early"><object id="9" type="trigger" x="0" y="0"><properties><property name="function" value="F"/></properties><point/></object></objectgroup><layer id="1" name="ground")",
     "object layer 'early' stands above no tile layer: its warps and triggers can never fire"},
    {"start layer without tiles", R"(<data encoding="base64" compression="zlib">eJxjYGBgYGFABUxADAAAcAAH</data>)",
     R"(<data encoding="csv">0,0,0,0,0,0</data>)",
     "the map's properties: start_layer 1 is layer 'top', which holds no tiles, so the party walks on nothing"},
    {"warp to a map that is not there", R"(value="house.rmp")", R"(value="shed.rmp")",
     "object 'door' (id 1) in layer 'things': its map 'shed.rmp' is neither beside '"},
    {"trigger without a function", R"(<property name="function" value="ReadSign"/>)", "",
     "object 'sign' (id 3) in layer 'things': a trigger without the property 'function' calls nothing; left out"},
    {"object with neither name nor id", R"(<object id="1" name="door" type="warp")", R"(<object type="teleport")",
     "object number 1 in layer 'things': its class is 'teleport'"},
    {"object with an id only", R"(<object id="1" name="door" type="warp")", R"(<object id="1" type="teleport")",
     "object (id 1) in layer 'things': its class is 'teleport'"},
    {"turned tile object", R"(type="doodad" gid="4")", R"(gid="4" rotation="90")",
     "object 'chest' (id 4) in layer 'things': a tile object turned or drawn at another size than its tile's 8 x 8 is "
     "not drawn; left out"},
    {"resized tile object", R"(type="doodad" gid="4" x="8" y="16" width="8")", R"(gid="4" x="8" y="16" width="16")",
     "object 'chest' (id 4) in layer 'things': a tile object turned or drawn at another size than its tile's 8 x 8"},
};

TEST_F(MapTool, WarnsAboutWhatTalvonLeavesOutAndRefusesItWithStrict) {
  // An empty file is enough for the sample's warp to find its destination beside the output.
  // Without it the unchanged map would warn about house.rmp, and the check for silence below would
  // fail.
  dir_.Write("house.rmp", "");
  // Shows first that the unchanged sample passes --strict without a word, so a warning in the loop
  // belongs to the change made there.
  const test::ToolRun clean = Convert("town.tmx", kTmx, " --strict");
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
  for (const Refusal& warning : kTmxWarnings) {
    const std::string map = Replaced(kTmx, warning.from, warning.to);
    const test::ToolRun run = Convert("warned.tmx", map);
    EXPECT_EQ(run.status, 0) << warning.what << ": " << run.err;
    // The prefix is part of the search, so the text has to be given as a warning and not as an
    // error or a note.
    EXPECT_NE(run.err.find("talvon-tool map: warning: " + std::string(warning.message)), std::string::npos)
        << warning.what << ": " << run.err;
    // Takes away the file the first run was right to write; otherwise the last check of the loop
    // would find it and blame the strict run.
    std::filesystem::remove(dir_ / "out.rmp");
    const test::ToolRun strict = Convert("warned.tmx", map, " --strict");
    EXPECT_EQ(strict.status, 1) << warning.what;
    // The strict run must still say what it objects to, besides naming the option that made it
    // refuse.
    EXPECT_NE(strict.err.find(warning.message), std::string::npos) << warning.what << ": " << strict.err;
    EXPECT_NE(strict.err.find("refused with --strict"), std::string::npos) << warning.what << ": " << strict.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.rmp")) << warning.what;
  }
}

// Settings Tiled writes that the readers don't know are ignored, as Tiled's
// formats ask, and noted once each with --strict, which they don't refuse;
// collision shapes that enclose nothing are left out with a warning.
TEST_F(MapTool, IgnoresUnknownSettingsAndNotesThemWithStrict) {
  // Keeps the warp's destination present, since the error output is compared as a whole below and
  // a warning about it would break the match.
  dir_.Write("house.rmp", "");
  // Puts the same unknown setting on two tiles. The expected text has a single note, for tile 0,
  // so a setting is reported where it first occurs.
  const std::string tsx = Replaced(Replaced(test::kLandTsx, R"(<tile id="0">)", R"(<tile id="0" terrain="0,0,0,0">)"),
                                   R"(<tile id="1">)", R"(<tile id="1" terrain="1,1,1,1">)");
  dir_.Write("land.tsx", tsx);
  const std::string tmx = Replaced(kTmx, R"(name="sign")", R"(name="sign" locked="1" futurething="3")");
  const test::ToolRun plain = Convert("town.tmx", tmx);
  EXPECT_EQ(plain.status, 0) << plain.err;
  // Without --strict unknown settings are passed over silently.
  EXPECT_EQ(plain.err, "");
  const std::string written = test::ReadFile(dir_ / "out.rmp");
  const test::ToolRun strict = Convert("town.tmx", tmx, " --strict");
  EXPECT_EQ(strict.status, 0) << strict.err;
  // Compared in full, which fixes the order of the notes, the tileset's before the map's, and
  // shows that nothing else is printed.
  EXPECT_EQ(strict.err,
            "talvon-tool map: note: tile 0 of tileset 'land': Tiled's 'terrain' setting means nothing to Talvon; "
            "ignored\n"
            "talvon-tool map: note: object 'sign' (id 3) in layer 'things': Tiled's 'locked' setting means nothing to "
            "Talvon; ignored\n"
            "talvon-tool map: note: object 'sign' (id 3) in layer 'things': Tiled's 'futurething' setting means "
            "nothing to Talvon; ignored\n");
  // The option changes the messages but not a byte of the map.
  EXPECT_EQ(test::ReadFile(dir_ / "out.rmp"), written);

  // A polyline or point drawn in the collision editor blocks nothing.
  for (const char* open : {R"(<polyline points="0,0 8,0"/>)", "<point/>"}) {
    // Puts an open shape in place of the triangle of tile 2, so that tile is left with no shape
    // that encloses an area.
    dir_.Write("land.tsx", Replaced(test::kLandTsx, R"(<polygon points="0,0 8,0 0,8"/>)", open));
    const test::ToolRun run = Convert("town.tmx", kTmx);
    EXPECT_EQ(run.status, 0) << run.err;
    // The text ends in "a p" so that it fits both "a polyline" and "a point".
    EXPECT_NE(run.err.find("warning: collision shape 1 of tile 2 of tileset 'land': a p"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("encloses nothing to block; left out"), std::string::npos) << run.err;
    MapFile map;
    ASSERT_TRUE(map.Read(host::GameFiles(), dir_ / "out.rmp"));
    // Tile 3 of the written file is the still copy of Tiled's tile 2, as in the first test of this
    // fixture. The shape's own text serves as its name in failures.
    ExpectObstructed(
        *map.GetTileset().GetTile(3), [](int, int) { return false; }, open);
  }
}

// kJson's tileset and properties as Tiled wrote them before 1.2: tiles and
// their properties in objects by tile id, properties as objects of values.
TEST_F(MapTool, JsonOfTiledBefore12MakesTheSameMap) {
  ASSERT_EQ(Convert("town.tmx", kTmx).status, 0);
  // The reference is the TMX result, so the older form has to give the same file as the newer
  // ones.
  const std::string from_tmx = test::ReadFile(dir_ / "out.rmp");
  std::string json = kJson;
  const size_t properties = json.find(R"( "properties": [)"), tilesets = json.find(R"( "tilesets": [{)");
  // Turns the list of properties into an object of values with their types beside it. The text
  // changes length here, so the positions of the tiles are looked up only afterwards.
  json.replace(properties, tilesets - properties, R"( "properties": {"music": "town.ogg", "script": "town.js",
  "start_x": 12, "start_y": 4, "start_layer": 1, "start_direction": "left"},
 "propertytypes": {"music": "string", "script": "string", "start_x": "int", "start_y": "int",
  "start_layer": "int", "start_direction": "string"},
)");
  const size_t tiles = json.find(R"("tiles": [)"), end = json.find(R"(]}],
 "layers")");
  std::string list = json.substr(tiles, end - tiles);
  // Tile 0 has nothing but its property, which moves to "tileproperties", so its entry goes.
  list = Replaced(list, R"({"id": 0, "properties": [{"name": "obstructed", "type": "bool", "value": true}]},)", "");
  // Moves each id out of its entry and makes it the key: {"id": 1, ... becomes "1": {.... Tile 3
  // also gets a terrain setting, which must not affect the result.
  list = Replaced(Replaced(Replaced(list, R"({"id": 1, )", R"("1": {)"), R"({"id": 2, )", R"("2": {)"), R"({"id": 3, )",
                  R"("3": {"terrain": [0, 0, 0, 0], )");
  // The length takes in the list's closing bracket too, and the added brace closes the new object
  // in its place. The substr skips the old opening, which the replacement writes anew with a
  // brace.
  json.replace(tiles, end - tiles + 1,
               R"("tileproperties": {"0": {"obstructed": true}}, "tilepropertytypes": {"0": {"obstructed": "bool"}},
  "tiles": {)" + list.substr(std::string(R"("tiles": [)").size()) +
                   "}");
  const test::ToolRun run = Convert("old.json", json);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::ReadFile(dir_ / "out.rmp"), from_tmx);
}

// Two maps that warp to each other: each finds the other's Tiled map beside
// it, and one run converts a list of maps or a directory of them.
TEST_F(MapTool, MapsThatWarpToEachOtherConvertWithoutWarnings) {
  const std::string town = Replaced(kTmx, R"(value="house.rmp")", R"(value="shop.rmp")");
  const std::string shop = Replaced(kTmx, R"(value="house.rmp")", R"(value="town.rmp")");
  dir_.Write("source/land.tsx", test::kLandTsx);
  // The tileset in source/ names its picture relative to itself, so the picture has to be there as
  // well.
  std::filesystem::copy_file(dir_ / "land.png", dir_ / "source/land.png");
  const std::string town_tmx = dir_.Write("source/town.tmx", town);
  const std::string shop_tmx = dir_.Write("source/shop.tmx", shop);
  // The run over the whole directory must pass this file by in silence, as its error output is
  // expected to be empty.
  dir_.Write("source/land.json", R"({"type": "tileset", "name": "land"})");  // not a map
  // The output directory is made beforehand; the last check of this test shows that the tool
  // refuses a target that isn't there.
  std::filesystem::create_directories(dir_ / "game/maps");

  // At this point no shop.rmp exists anywhere. The strict run is silent because shop.tmx beside
  // the source counts as the destination.
  const test::ToolRun one =
      test::RunTalvonTool(dir_, "map " + town_tmx + " " + (dir_ / "game/maps/town.rmp") + " --strict");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.err, "");
  const std::string town_alone = test::ReadFile(dir_ / "game/maps/town.rmp");
  // Makes sure that the town.rmp compared in the loop was written by the run in question.
  std::filesystem::remove(dir_ / "game/maps/town.rmp");
  // The same two maps, first listed one by one, then named by their directory.
  for (const std::string& sources : {town_tmx + " " + shop_tmx, dir_ / "source"}) {
    const test::ToolRun run = test::RunTalvonTool(dir_, "map " + sources + " " + (dir_ / "game/maps") + " --strict");
    EXPECT_EQ(run.status, 0) << sources << ": " << run.err;
    EXPECT_EQ(run.err, "") << sources;
    EXPECT_NE(run.out.find("wrote '" + (dir_ / "game/maps/shop.rmp") + "'"), std::string::npos) << run.out;
    // A map comes out the same whether converted alone or along with others.
    EXPECT_EQ(test::ReadFile(dir_ / "game/maps/town.rmp"), town_alone) << sources;
    MapFile map;
    ASSERT_TRUE(map.Read(host::GameFiles(), dir_ / "game/maps/shop.rmp")) << sources;
    EXPECT_EQ(static_cast<const WarpEntity&>(*map.GetEntity(0)).destination_map, "town.rmp");
  }
  // A warp to a map nobody makes still warns, naming the map it comes from.
  dir_.Write("source/shop.tmx", Replaced(kTmx, R"(value="house.rmp")", R"(value="attic.rmp")"));
  // Runs without --strict, so the missing destination is a warning and the status stays 0.
  const test::ToolRun missing = test::RunTalvonTool(dir_, "map " + (dir_ / "source") + " " + (dir_ / "game/maps"));
  EXPECT_EQ(missing.status, 0) << missing.err;
  // With several sources the message begins with the map's path, which tells whose object is
  // meant.
  EXPECT_NE(
      missing.err.find("'" + shop_tmx + "': warning: object 'door' (id 1) in layer 'things': its map 'attic.rmp'"),
      std::string::npos)
      << missing.err;
  // The target is neither an existing directory nor a name ending in .rmp.
  EXPECT_EQ(test::RunTalvonTool(dir_, "map " + town_tmx + " " + (dir_ / "nowhere")).status, 1);
}

// A finding of the tiled_map fuzz target: an infinite map whose tileset
// moves its tile by billions of pixels once ran for minutes and took
// gigabytes; now it is refused at once, naming the layer (in 18 MB; the
// limit leaves room for the sanitizers' own memory).
TEST_F(MapTool, RefusesFarTileOffsetsWithinBoundedMemory) {
  const std::string map = dir_.Write("far.tmx", test::ReadFile(TALVON_FUZZ_CORPUS "/tiled_map/far-tile-offset.tmx"));
  // Measures the whole run, so the limit covers reading the map as well as refusing it.
  const long peak = PeakKilobytesOfToolRun(dir_, "map " + map + " " + (dir_ / "out.rmp"));
  // A peak of zero would mean that nothing was measured, and would pass the upper limit without
  // proving anything.
  EXPECT_GT(peak, 0);
  // The figure is in kilobytes, so 256 << 10 is 256 MB.
  EXPECT_LT(peak, 256 << 10);
  // The measuring helper returns only the peak; the messages are in the file the run left behind.
  const std::string err = test::ReadFile(dir_ / "stderr.txt");
  EXPECT_NE(err.find("layer 'a', cell (-1, 0): its offsets draw it more than 1073741824 pixels from its place"),
            std::string::npos)
      << err;
  // The same offset in range, on a map of a fixed size, draws nothing of it.
  const std::string near = Replaced(
      Replaced(
          kTmx, R"(<tileset firstgid="1" source="land.tsx"/>)",
          R"(<tileset firstgid="1" name="land" tilewidth="8" tileheight="8" tilecount="4" columns="2"><tileoffset x="0" y="1000000000"/><image source="land.png" width="16" height="16"/></tileset>)"),
      R"(<property name="start_layer" type="int" value="1"/>)", "");
  // An offset of 1,000,000,000 is below the limit of 1,073,741,824 and so is accepted. The map's
  // size is fixed here, so a tile moved that far lies outside it and can't stretch the result.
  const test::ToolRun run = Convert("near.tmx", near);
  EXPECT_EQ(run.status, 0) << run.err;
}

// The same infinite map in both formats: a group's opacity and tint on its
// flipped tile and its offset of one tile, a hidden layer left out, the
// chunks cut to the cells that show.
TEST_F(MapTool, TmxAndJsonInfiniteMapsWithGroupsMakeTheSameMap) {
  // Number 2147483652 is 2^31 + 4, tile 3 flipped horizontally. The offset of 8 pixels is exactly
  // one tile, so it can be taken up by moving the cells. The hidden layer's lone cell at (9, 9)
  // would enlarge the map if it were counted.
  const char tmx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="4" height="4" tilewidth="8" tileheight="8" infinite="1">
 <tileset firstgid="1" source="land.tsx"/>
 <group id="1" name="g" opacity="0.5" tintcolor="#ff8000">
  <layer id="2" name="a" width="4" height="4" offsetx="8"><data encoding="csv">
   <chunk x="-2" y="0" width="2" height="1">2147483652,0</chunk><chunk x="0" y="1" width="2" height="1">0,1</chunk>
  </data></layer>
 </group>
 <layer id="3" name="hidden" visible="0" width="4" height="4"><data encoding="csv"><chunk x="9" y="9" width="1" height="1">1</chunk></data></layer>
</map>
)";
  // Repeats the TMX map value for value. The chunks are objects with plain number lists here, and
  // the layer also states where its chunks start.
  const char json[] =
      R"({"type": "map", "orientation": "orthogonal", "renderorder": "right-down", "width": 4, "height": 4,
 "tilewidth": 8, "tileheight": 8, "infinite": true, "tilesets": [{"firstgid": 1, "source": "land.tsx"}],
 "layers": [
  {"type": "group", "name": "g", "opacity": 0.5, "tintcolor": "#ff8000", "layers": [
   {"type": "tilelayer", "name": "a", "width": 4, "height": 4, "offsetx": 8, "startx": -2, "starty": 0, "chunks": [
    {"x": -2, "y": 0, "width": 2, "height": 1, "data": [2147483652, 0]},
    {"x": 0, "y": 1, "width": 2, "height": 1, "data": [0, 1]}]}]},
  {"type": "tilelayer", "name": "hidden", "visible": false, "width": 4, "height": 4,
   "chunks": [{"x": 9, "y": 9, "width": 1, "height": 1, "data": [1]}]}]})";
  const test::ToolRun from_tmx = Convert("infinite.tmx", tmx);
  ASSERT_EQ(from_tmx.status, 0) << from_tmx.err;
  // Read before the JSON conversion replaces the file.
  const std::string tmx_bytes = test::ReadFile(dir_ / "out.rmp");
  const test::ToolRun from_json = Convert("infinite.json", json);
  ASSERT_EQ(from_json.status, 0) << from_json.err;
  EXPECT_EQ(test::ReadFile(dir_ / "out.rmp"), tmx_bytes);

  MapFile map;
  ASSERT_TRUE(map.Read(host::GameFiles(), dir_ / "out.rmp"));
  // The hidden layer is gone, and the group leaves no layer of its own.
  ASSERT_EQ(map.GetLayerCount(), 1);
  // Drawn one tile right: cells -1 and 2 of rows 0 and 1.
  EXPECT_EQ(map.GetLayer(0)->GetWidth(), 4);
  EXPECT_EQ(map.GetLayer(0)->GetHeight(), 2);
  // Cells run row by row from column -1, so index 0 is the flipped tile at (-1, 0) and index 7,
  // row 1 and column 3, is the plain one at (2, 1).
  const std::vector<int32_t> cells = map.GetLayer(0)->GetCells();
  // Two tiles with the group's look worked into their pixels, and the empty one.
  ASSERT_EQ(map.GetTileset().GetTileCount(), 3);
  const Tile& flipped = *map.GetTileset().GetTile(cells[0]);
  const Tile& plain = *map.GetTileset().GetTile(cells[7]);
  EXPECT_EQ(cells[1], cells[2]);  // the empty tile
  // Each entry gives a pixel column and the source column it must come from: the flipped tile's
  // column 0 is column 7 of tile 3, the plain tile's column 2 is its own.
  for (const auto& [tile, x, source, source_x] : {std::tuple{&flipped, 0, 3, 7}, std::tuple{&plain, 2, 0, 2}}) {
    const RGBA got = tile->GetPixel(x, 5), want = TilePixel(source, source_x, 5);
    EXPECT_EQ(got.red, want.red);
    // The tint's green is 0x80, or 128 of 255, so the flipped pixel's 210 becomes 105.4, rounded
    // to 105. Full red leaves red alone, and a blue of 0 clears blue.
    EXPECT_EQ(got.green, std::lround(want.green * 128 / 255.0));
    EXPECT_EQ(got.blue, 0);
    // Half of 255 is 127.5, which rounds up.
    EXPECT_EQ(got.alpha, 128);
  }
  // Tile 3's obstruction, its left half, turns with it; tile 0 is blocked whole.
  EXPECT_FALSE(flipped.IsObstructed(3, 0));
  EXPECT_TRUE(flipped.IsObstructed(4, 0));
  EXPECT_TRUE(plain.IsObstructed(0, 0));
}

// Tiles no layer shows are left out; the same pixels from two tilesets, and
// the same flipped tile in two layers, are one tile; a look of its own (a
// layer's opacity) is another.
TEST(MapToolTileset, HoldsEachTileTheMapShowsOnce) {
  TempDir dir;
  test::Scene scene;
  // As the next emplace_back may move the tilesets, this one is filled first and its reference
  // isn't used afterwards.
  test::SceneTileset& land = scene.tilesets.emplace_back();
  land.name = "land";
  for (int i = 0; i < 6; ++i) land.tiles.push_back(test::PatternTile(i, 16, 16));
  test::SceneTileset& copy = scene.tilesets.emplace_back();
  copy.name = "copy";
  copy.collection = true;
  // The first tile has the same pattern as land tile 2, so two different Tiled numbers stand for
  // equal pixels. The second is used by no layer and must not appear in the result.
  copy.tiles = {test::PatternTile(2, 16, 16), test::PatternTile(9, 16, 16)};
  const uint32_t two = test::Gid(scene, 0, 2), flipped = test::Gid(scene, 0, 2, test::kFlipX);
  scene.layers = {test::FilledLayer(scene, "ground", test::Gid(scene, 0, 0)), test::FilledLayer(scene, "top", 0),
                  test::FilledLayer(scene, "third", 0), test::FilledLayer(scene, "faint", 0)};
  // Cells 0, 1 and 4 look the same though cell 1 comes from the other tileset; cells 2 and 3 share
  // the flipped look.
  scene.layers[1].gids = {two, test::Gid(scene, 1, 0), flipped, flipped, two};
  // The assignment above shortened the layer to five cells. This brings it back to the map's 80,
  // the new ones empty.
  scene.layers[1].gids.resize(80);
  scene.layers[2].gids[0] = flipped;
  scene.layers[3].gids[0] = two;
  // Opacity is worked into the pixels, so the same tile at half opacity needs a tile of its own.
  scene.layers[3].opacity = 0.5;
  const std::string tmx = test::WriteScene(scene, dir.Path(), "scene");
  const test::ToolRun run = test::RunTalvonTool(dir, "map " + tmx + " " + (dir / "out.rmp"));
  ASSERT_EQ(run.status, 0) << run.err;
  MapFile map;
  ASSERT_TRUE(map.Read(host::GameFiles(), dir / "out.rmp"));
  // Land 0, land 2, land 2 flipped, land 2 at half opacity, and the empty tile.
  EXPECT_EQ(map.GetTileset().GetTileCount(), 5);
  const std::vector<int32_t> top = map.GetLayer(1)->GetCells();
  // The copy from the second tileset is merged with land tile 2 because the pixels are equal,
  // whatever their numbers were.
  EXPECT_EQ(top[1], top[0]);
  EXPECT_EQ(top[4], top[0]);
  EXPECT_EQ(top[3], top[2]);
  EXPECT_NE(top[2], top[0]);
  // Merging reaches across layers: the third layer's flipped tile is the one made for the second.
  EXPECT_EQ(map.GetLayer(2)->GetCells()[0], top[2]);
  EXPECT_NE(map.GetLayer(3)->GetCells()[0], top[0]);
  EXPECT_EQ(map.GetLayer(3)->GetCells()[1], top[5]);  // empty
}

// These changes go into the tileset file while the map stays as it is. In the case of the small
// picture three columns of 8 pixels need a width of 24, so tile 2 would start at x 16, just past
// the 16-pixel picture.
const Refusal kTsxRefusals[] = {
    {"collection without its images", R"(<image source="land.png" width="16" height="16"/>)", "",
     "tile 0 of tileset 'land' is not in its tileset"},
    {"missing picture", R"(source="land.png")", R"(source="none.png")",
     "tileset 'land': its picture is missing: there is no '"},
    {"unreadable picture", R"(source="land.png")", R"(source="land.tsx")", "cannot read the picture"},
    {"picture too small", R"(columns="2")", R"(columns="3")", "its picture is too small for tile 2 of tileset 'land'"},
    {"rotated collision shape", R"(x="0" y="0" width="4")", R"(x="0" y="0" rotation="30" width="4")",
     "collision shape 1 of tile 3 of tileset 'land': rotation '30' is not supported"},
};

TEST_F(MapTool, RefusesTilesetFeaturesByName) {
  for (const Refusal& refusal : kTsxRefusals) {
    // Rewrites the file from the unchanged sample for each case, so earlier changes don't pile up.
    dir_.Write("land.tsx", Replaced(test::kLandTsx, refusal.from, refusal.to));
    const test::ToolRun run = Convert("town.tmx", kTmx);
    EXPECT_EQ(run.status, 1) << refusal.what;
    EXPECT_NE(run.err.find(refusal.message), std::string::npos) << refusal.what << ": " << run.err;
  }
}

// The two oversized numbers are 2^32 + 3 and 2^32 + 1. Cut down to 32 bits they would read as 3
// and 1, which are valid here, so a reader that narrowed them unchecked would accept the map
// without notice.
const Refusal kJsonRefusals[] = {
    {"isometric", R"("orientation": "orthogonal")", R"("orientation": "isometric")",
     "orientation 'isometric' is not supported"},
    {"zstd", R"("compression": "gzip")", R"("compression": "zstd")", "zstd compression is not supported"},
    {"repeated image layer", R"( "layers": [)",
     R"( "layers": [{"type": "imagelayer", "name": "sky", "image": "land.png", "repeatx": true},)",
     "image layer 'sky': repeatx '1' is not supported"},
    {"wrong type", R"("width": 3, "x": 0)", R"("width": "wide", "x": 0)", "layer 'ground': 'width' has the wrong type"},
    {"not JSON", R"("type": "map")", R"("type": map)", "is not readable JSON (a syntax error at byte"},
    {"width past 32 bits", R"("version": "1.10", "width": 3)", R"("version": "1.10", "width": 4294967299)",
     "'width' is 4294967299, not a whole number"},
    {"tile number past 32 bits", R"("data": [1, 2,)", R"("data": [4294967297, 2,)",
     "layer 'ground': its data holds something that is not a tile number"},
    {"long base64 data", R"("compression": "gzip", "data": "H4sIAAAAAAACA2NgYGBgYUAFTEAMAPLpJUcYAAAA")",
     R"("data": "AAAAAAQAAAAAAAAAAAAAAAAAAAACAAAAAAAAAA==")",
     "layer 'top': its data holds more than the layer's 6 cells"},
    {"a layer that is a number", R"( "layers": [)", R"( "layers": [7, )", "'layers' holds number where Tiled"},
    {"rotated collision shape", R"({"height": 8, "id": 1, "name": "", "rotation": 0)",
     R"({"height": 8, "id": 1, "name": "", "rotation": 30)",
     "collision shape 1 of tile 3 of tileset 'land': a rotated collision shape is not supported"},
    {"a property that is a list", R"({"name": "music", "type": "string", "value": "town.ogg"})", "[1]",
     "'properties' holds array where Tiled writes an object"},
    {"missing template", R"("name": "sign")", R"("name": "sign", "template": "sign.tj")",
     "cannot open 'sign.tj' (the template of object 'sign' (id 3) in layer 'things' of '"},
};

TEST_F(MapTool, RefusesJsonFeaturesByName) {
  for (const Refusal& refusal : kJsonRefusals) {
    // Each case changes a new copy of the JSON sample.
    const test::ToolRun run = Convert("refused.json", Replaced(kJson, refusal.from, refusal.to));
    EXPECT_EQ(run.status, 1) << refusal.what;
    EXPECT_NE(run.err.find(refusal.message), std::string::npos) << refusal.what << ": " << run.err;
  }
}

// Only the map's own size and one added layer without data are large; the first two layers still
// carry their six cells. The message about the total can thus come only from counting cells before
// any data is decoded. The count is 3 * 16,777,216 = 50,331,648 against the limit of 33,554,432.
TEST_F(MapTool, RefusesTileLayersPastWhatAMapFileHoldsBeforeDecodingThem) {
  // Three layers of 4096 x 4096 tiles: each fits, all three pass 32 Mi cells.
  const std::string tmx = Replaced(
      Replaced(kTmx, R"(width="3" height="2" tilewidth)", R"(width="4096" height="4096" tilewidth)"),
      R"(<objectgroup id="3")", R"(<layer id="5" name="more" width="4096" height="4096"/><objectgroup id="3")");
  const std::string json = Replaced(
      Replaced(Replaced(kJson, R"("height": 2, "infinite")", R"("height": 4096, "infinite")"),
               R"("version": "1.10", "width": 3)", R"("version": "1.10", "width": 4096)"),
      R"( "layers": [)", R"( "layers": [{"type": "tilelayer", "name": "more", "width": 4096, "height": 4096},)");
  // Both formats must be refused with the same words.
  for (const auto& [name, text] : {std::pair{"big.tmx", tmx}, std::pair{"big.json", json}}) {
    const test::ToolRun run = Convert(name, text);
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.err.find("the map's 3 tile layers of 4096 x 4096 tiles hold more than 33554432 cells"),
              std::string::npos)
        << name << ": " << run.err;
  }
}

// Joins `times` copies of the text; zero gives an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Closes as many levels as it opens, so the text is well formed and can't be refused as a syntax
// error. A reader that called itself once per level would use up its stack at this depth.
std::string NestedDeep(const std::string& open, const std::string& close) {
  return Repeated(open, 100000) + Repeated(close, 100000);
}

TEST_F(MapTool, RefusesFilesNestedAHundredThousandDeepNamingThem) {
  // Used by the tileset case alone, whose map names this file instead of land.tsx.
  dir_.Write("deep.tsj", R"({"name": "land", "tiles": )" + NestedDeep("[", "]") + "}");
  // `deep_file` is the file the message has to name, which in the tileset case is the tileset and
  // not the map being converted. The TMX case is refused at its first unknown element, so its
  // message speaks of that and not of depth.
  const struct {
    const char* what;
    const char* map_name;
    std::string map;
    const char* deep_file;
    const char* message;
  } cases[] = {
      {"JSON map", "deep.json", Replaced(kJson, R"("value": "town.ogg")", R"("value": )" + NestedDeep("[", "]")),
       "deep.json", "' nests lists and objects more than 64 deep"},
      {"JSON tileset", "town.tmx", Replaced(kTmx, R"(source="land.tsx")", R"(source="deep.tsj")"), "deep.tsj",
       "' nests lists and objects more than 64 deep"},
      {"TMX map", "deep.tmx", Replaced(kTmx, " <tileset", NestedDeep("<a>", "</a>") + " <tileset"), "deep.tmx",
       "': Tiled's <a> is not supported"},
  };
  for (const auto& deep : cases) {
    const test::ToolRun run = Convert(deep.map_name, deep.map);
    EXPECT_EQ(run.status, 1) << deep.what;
    // Path and message are searched as one string, so the name must stand directly before the
    // complaint.
    EXPECT_NE(run.err.find((dir_ / deep.deep_file) + deep.message), std::string::npos) << deep.what << ": " << run.err;
  }
}

// Layer data that inflates to a gigabyte of zeros: about a megabyte, in base64.
std::string GigabyteOfZeros(int window_bits) {
  // Value-initialised, so zlib's allocator fields are null and it uses its own. `window_bits` is
  // handed to zlib, where 15 makes a zlib stream and 15 + 16 a gzip one.
  z_stream stream{};
  // Z_RLE looks only for runs of one byte, which suits a stream of zeros and is quick.
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, window_bits, 9, Z_RLE), Z_OK);
  // One megabyte is fed in again and again, so this test doesn't hold the gigabyte itself.
  const std::vector<uint8_t> zeros(1 << 20);
  // Deflate shrinks data about 1032 times at best, which makes a gigabyte roughly one megabyte.
  // Two leave room for the whole stream, so the output never has to be emptied in the loop.
  std::vector<uint8_t> packed(2 << 20);
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  int result = Z_OK;
  for (int megabyte = 0; megabyte < 1024; ++megabyte) {
    // zlib declares its input pointer without const but doesn't write through it. It is set back
    // to the same buffer each round, which works because there is enough output room for each call
    // to use up its input.
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(zeros.size());
    // The last of the 1024 rounds, number 1023, finishes the stream; the others leave zlib free to
    // hold data back.
    result = deflate(&stream, megabyte == 1023 ? Z_FINISH : Z_NO_FLUSH);
  }
  // Any other result would mean a stream without its end, and the tool might then refuse it as
  // damaged instead of as too long.
  EXPECT_EQ(result, Z_STREAM_END);
  // total_out belongs to the stream, so it is read before deflateEnd.
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < packed.size(); i += 3) {
    // Packs three bytes into 24 bits. Past the end zeros stand in, as base64 asks.
    const uint32_t bits = uint32_t{packed[i]} << 16 | (i + 1 < packed.size() ? packed[i + 1] << 8 : 0) |
                          (i + 2 < packed.size() ? packed[i + 2] : 0);
    // Takes six bits at a time from the top. With one byte left, i + k passes the end from k = 2
    // on, giving two characters and "=="; with two left it gives three and "=".
    for (size_t k = 0; k < 4; ++k) text += i + k <= packed.size() ? kAlphabet[bits >> (18 - 6 * k) & 63] : '=';
  }
  return text;
}

TEST_F(MapTool, RefusesLayerDataInflatingToAGigabyteWithinBoundedMemory) {
  // `data` is the sample's own layer data, which the large stream replaces, and `window_bits`
  // picks the wrapper that the sample declares for it.
  const struct {
    const char* what;
    const char* name;
    const char* map;
    const char* data;
    int window_bits;
  } cases[] = {
      {"zlib", "town.tmx", kTmx, "eJxjYGBgYGFABUxADAAAcAAH", 15},
      {"gzip", "town.json", kJson, "H4sIAAAAAAACA2NgYGBgYUAFTEAMAPLpJUcYAAAA", 15 + 16},
  };
  for (const auto& bomb : cases) {
    // The map file itself stays small, at well under two megabytes of text; only its inflated data
    // would be huge.
    const std::string map = dir_.Write(bomb.name, Replaced(bomb.map, bomb.data, GigabyteOfZeros(bomb.window_bits)));
    const long peak = PeakKilobytesOfToolRun(dir_, "map " + map + " " + (dir_ / "out.rmp"));
    // Inflating it whole would take more than a gigabyte.
    EXPECT_GT(peak, 0) << bomb.what;
    // The limit is 256 MB, a quarter of what the data would inflate to, so the reader has to stop
    // early.
    EXPECT_LT(peak, 256 << 10) << bomb.what;
    const std::string err = test::ReadFile(dir_ / "stderr.txt");
    // The layer needs 6 cells of four bytes, and inflating can stop as soon as there is more than
    // that.
    EXPECT_NE(err.find("layer 'top': its data holds more than the layer's 6 cells"), std::string::npos)
        << bomb.what << ": " << err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.rmp")) << bomb.what;
  }
}

// Values of 100,000 characters where a message quotes them: '@' stands for
// 100,000 v's, '#' for a list of 50,000 numbers, '%' for 50,000 é's between
// two x's (two bytes each in UTF-8, so both ends of an excerpt fall inside one).
const Refusal kTmxLongValues[] = {
    {"setting value", R"(orientation="orthogonal")", R"(orientation="@")", "orientation 'vvvv"},
    {"setting name", R"(name="sign")", R"(name="sign" @="1")", "Tiled's 'vvvv"},
    {"element", R"(<objectgroup id="3")", R"(<@/><objectgroup id="3")", "Tiled's <vvvv"},
    {"layer name", R"(name="top")", R"(name="@" parallaxx="2")", "layer 'vvvv"},
    {"property value", R"(type="int" value="12")", R"(type="int" value="@")", "property 'start_x' is 'vvvv"},
    {"UTF-8 property value", R"(type="int" value="12")", R"(type="int" value="%")", "property 'start_x' is 'xéé"},
    {"property name", R"(name="fade")", R"(name="@")", "property 'vvvv"},
    {"object class", R"(type="warp")", R"(type="@")", "its class is 'vvvv"},
    {"encoding", R"(encoding="csv")", R"(encoding="@")", "encoding 'vvvv"},
    {"tileset file", R"(source="land.tsx")", R"(source="@.tsx")", "vvvv.tsx' (named by tileset 1"},
};

// Uses the same marks as the table above. A value that is a list is shown as [...] and not quoted
// at all.
const Refusal kJsonLongValues[] = {
    {"setting value", R"("orientation": "orthogonal")", R"("orientation": "@")", "orientation 'vvvv"},
    {"setting that is a long list", R"("orientation": "orthogonal")", R"("orientation": [#])",
     "orientation '[...]' is not supported"},
    {"key", R"("type": "map")", R"("type": "map", "@": 1)", "Tiled's 'vvvv"},
    {"object id", R"("id": 1, "name": "door", "rotation": 0, "type": "warp")",
     R"("id": "@", "name": "door", "rotation": 0, "type": "teleport")", "object 'door' (id vvvv"},
};

TEST_F(MapTool, QuotesOnlyAnExcerptOfALongValue) {
  const std::string long_value(100000, 'v');
  // The last 0 keeps the list from ending in a comma, which JSON doesn't allow.
  const std::string long_list = Repeated("0,", 50000) + "0";
  // The single x in front puts every é at an odd byte, so a cut at an even one would split it.
  const std::string long_text = "x" + Repeated("é", 50000) + "x";
  // The cases are copied into vectors so that two tables of different lengths fit one type.
  const struct {
    const char* name;
    const char* map;
    const std::vector<Refusal> cases;
  } formats[] = {{"town.tmx", kTmx, {std::begin(kTmxLongValues), std::end(kTmxLongValues)}},
                 {"town.json", kJson, {std::begin(kJsonLongValues), std::end(kJsonLongValues)}}};
  for (const auto& format : formats) {
    for (const Refusal& refusal : format.cases) {
      std::string to = refusal.to;
      // The marks are replaced in the new text before it goes into the map, so the sample itself
      // isn't searched for them. None of the long values contains another mark, so the order of
      // the three steps doesn't matter.
      if (const size_t at = to.find('@'); at != std::string::npos) to.replace(at, 1, long_value);
      if (const size_t at = to.find('#'); at != std::string::npos) to.replace(at, 1, long_list);
      if (const size_t at = to.find('%'); at != std::string::npos) to.replace(at, 1, long_text);
      // Warnings refuse the map too, each quoting what it names the same way.
      const test::ToolRun run = Convert(format.name, Replaced(format.map, refusal.from, to), " --strict");
      EXPECT_EQ(run.status, 1) << refusal.what;
      // The failure text is cut too, or a message quoting everything would flood the log with
      // 100,000 characters.
      EXPECT_NE(run.err.find(refusal.message), std::string::npos) << refusal.what << ": " << run.err.substr(0, 300);
      std::istringstream lines(run.err);
      // Holds for each line of the output, notes and follow-up messages included, and not just for
      // the one that was looked for.
      for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 300u) << refusal.what << ": " << line;
      // Each é whole: as many first bytes as second bytes.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\xC3'), std::count(run.err.begin(), run.err.end(), '\xA9'))
          << refusal.what;
    }
  }
}

// A name in a map may hold what a terminal obeys (here, a new window title):
// the tool's messages show it instead.
TEST_F(MapTool, ShowsTerminalControlsInNamesInsteadOfSendingThem) {
  const test::ToolRun run =
      Convert("town.json", Replaced(kJson, R"("type": "warp")", R"("type": "\u001b]0;owned\u0007")"), " --strict");
  EXPECT_EQ(run.status, 1);
  // The doubled backslashes are C++ escapes: the message shows \e and \x07 as visible text.
  EXPECT_NE(run.err.find("its class is '\\e]0;owned\\x07'"), std::string::npos) << run.err;
  // Searches the whole output, since one raw control character anywhere would be obeyed by the
  // terminal.
  EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << run.err;
}

TEST_F(MapTool, ExplainsItselfAndRefusesBadArguments) {
  const test::ToolRun help = test::RunTalvonTool(dir_, "map --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: talvon-tool map"), std::string::npos);
  // Command lines that make no sense give status 2, and files that can't be converted give 1, so
  // scripts can tell them apart.
  EXPECT_EQ(test::RunTalvonTool(dir_, "map").status, 2);
  // Neither file exists, yet the status is 2, so the unknown option is found before any file is
  // opened.
  EXPECT_EQ(test::RunTalvonTool(dir_, "map a.tmx b.rmp --bogus").status, 2);
  // The content is the good TMX sample, so what is refused here is the file name's ending.
  const test::ToolRun other = Convert("town.txt", kTmx);
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("is not a Tiled map"), std::string::npos);
  // A subcommand the tool doesn't know counts as a usage error as well.
  EXPECT_EQ(test::RunTalvonTool(dir_, "mop a b").status, 2);
}

}  // namespace
}  // namespace talvon
