/*
 * Checks map reading and tile animation against map files encoded from fixtures. The MapFile tests
 * read the encoded bytes mostly straight from memory, while the Map tests go through a temporary
 * file and a recording driver, since a Map also makes an image for each tile. The two differ on
 * failure: a MapFile keeps what it held before, a Map ends up empty. The animation tests use 1 x 1
 * tiles and treat one UpdateAnimation call as one frame, so the expected cells follow from each
 * tile's link and delay.
 */
#include "resources/Map.h"
#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/MapWriter.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::EncodeMap;
using test::FilledLayer;
using test::MapEntityFixture;
using test::MapFixture;
using test::SolidTile;
using test::TempDir;

constexpr RGBA kBlue{0, 0, 255, 255};

// The iterator range keeps zero bytes, which an encoded map is full of.
std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The name ends up in a different field for each type: the destination map of a warp (0), the
// spriteset of a person (1) or doodad (3), the function of a trigger (2).
MapEntityFixture Entity(uint16_t type, const std::string& name) {
  MapEntityFixture entity;
  entity.type = type;
  entity.name = name;
  return entity;
}

// A small map with every kind of entity and a three-tile 4 x 4 tileset.
MapFixture FullMap() {
  MapFixture map;
  map.start_x = 40;
  map.start_y = 300;
  map.start_layer = 1;
  map.start_direction = 4;
  map.music = "town.mid";
  map.script = "town.js";
  test::MapLayerFixture ground = FilledLayer(3, 2, 0);
  ground.name = "ground";
  // Cells run row by row: 0, 1, 2 on top and 2, 1, 0 below. Swapping x and y would read 2 instead
  // of 1 at (1, 0).
  ground.cells = {0, 1, 2, 2, 1, 0};
  ground.values[0] = -3;
  ground.values[7] = 100;
  map.layers = {ground, FilledLayer(1, 1, 2)};

  MapEntityFixture warp = Entity(0, "cave.rmp");
  warp.x = 16;
  warp.y = 32;
  warp.layer = 1;
  warp.warp_values[0] = -1;
  warp.warp_values[1] = 7;
  // The lowest signed 16-bit value; read as unsigned it would come back as 32768.
  warp.warp_values[2] = -32768;
  warp.fade = 500;
  MapEntityFixture person = Entity(1, "guard.rss");
  person.direction = 6;
  person.person_bytes[0] = 9;
  // 200 and the 65535 below are beyond the signed ranges of a byte and a word, because a person's
  // values are unsigned, unlike those of layers and warps.
  person.person_bytes[2] = 200;
  person.person_words[1] = 65535;
  person.person_strings[0] = "hello";
  person.person_strings[1] = "bye";
  MapEntityFixture doodad = Entity(3, "chest.rss");
  doodad.function = "OpenChest";
  doodad.obstructive = true;
  doodad.activation = 1;
  // Tests look entities up by this order and expect four of them, so adding or moving one here
  // means changing those checks too.
  map.entities = {warp, person, Entity(2, "OnStep"), doodad};

  map.tileset.tile_width = 4;
  map.tileset.tile_height = 4;
  map.tileset.tiles = {SolidTile(4, 4, kBlue), SolidTile(4, 4, kOpaqueWhite), SolidTile(4, 4, kOpaqueBlack)};
  return map;
}

// A new reader starts at the first byte on each call, so one map can be read into repeatedly to
// see what a later failure leaves behind.
bool ReadBytes(MapFile& map, const std::vector<uint8_t>& bytes) {
  host::ByteReader reader(bytes);
  return map.Read(reader);
}

// The static_cast checks nothing itself, so the kind is compared first; the type and the kind
// passed must belong together. Inside this template, Entity means the type parameter and not the
// function above.
template <typename Entity>
const Entity& EntityAs(const MapFile& map, int index, int kind) {
  const MapEntity* entity = map.GetEntity(index);
  EXPECT_NE(entity, nullptr);
  EXPECT_EQ(entity->kind, kind);
  return static_cast<const Entity&>(*entity);
}

// Two-byte fields sit at odd offsets here, where an ordinary struct would have padding. For
// instance, 300 is stored at 13 and 14 as 44 and 1, since 44 + 1 x 256 = 300.
TEST(MapFileTest, HeaderIsPacked) {
  const std::vector<uint8_t> bytes = EncodeMap(FullMap());
  EXPECT_EQ(bytes[7], 2);    // layer count
  EXPECT_EQ(bytes[9], 4);    // entity count, straight after the reserved byte 8
  EXPECT_EQ(bytes[11], 40);  // start x
  EXPECT_EQ(bytes[13] | bytes[14] << 8, 300);
  EXPECT_EQ(bytes[17], 3);  // string count
}

TEST(MapFileTest, ReadsHeaderStringsAndLayers) {
  MapFile map;
  ASSERT_TRUE(ReadBytes(map, EncodeMap(FullMap())));
  EXPECT_EQ(map.GetStartX(), 40);
  EXPECT_EQ(map.GetStartY(), 300);
  EXPECT_EQ(map.GetStartLayer(), 1);
  EXPECT_EQ(map.GetStartDirection(), 4);
  EXPECT_EQ(map.GetMusic(), "town.mid");
  EXPECT_EQ(map.GetScript(), "town.js");

  // Stops the test before the dereference below, because GetLayer gives null for an index past the
  // last layer.
  ASSERT_EQ(map.GetLayerCount(), 2);
  const MapLayer& ground = *map.GetLayer(0);
  EXPECT_EQ(ground.GetName(), "ground");
  EXPECT_EQ(ground.GetWidth(), 3);
  EXPECT_EQ(ground.GetHeight(), 2);
  EXPECT_EQ(ground.GetTile(1, 0), 1);
  EXPECT_EQ(ground.GetTile(0, 1), 2);
  EXPECT_EQ(ground.GetTile(2, 1), 0);
  EXPECT_EQ(ground.values[0], -3);  // signed bytes
  EXPECT_EQ(ground.values[7], 100);
  EXPECT_EQ(map.GetLayer(1)->GetTile(0, 0), 2);
  EXPECT_EQ(map.GetLayer(2), nullptr);

  const Tileset& tileset = map.GetTileset();
  EXPECT_EQ(tileset.GetTileCount(), 3);
  EXPECT_EQ(tileset.GetTileWidth(), 4);
  // The last pixel of the 4 x 4 tile, so a tile that was read short is noticed.
  EXPECT_EQ(tileset.GetTile(0)->GetPixel(3, 3), kBlue);
}

TEST(MapFileTest, ReadsEveryKindOfEntityInFileOrder) {
  MapFile map;
  ASSERT_TRUE(ReadBytes(map, EncodeMap(FullMap())));
  ASSERT_EQ(map.GetEntityCount(), 4);

  const auto& warp = EntityAs<WarpEntity>(map, 0, MapEntity::kWarp);
  EXPECT_EQ(warp.x, 16);
  EXPECT_EQ(warp.y, 32);
  EXPECT_EQ(warp.layer, 1);
  EXPECT_EQ(warp.destination_map, "cave.rmp");
  EXPECT_EQ(warp.values[0], -1);  // FF FF
  EXPECT_EQ(warp.values[1], 7);
  EXPECT_EQ(warp.values[2], -32768);
  EXPECT_EQ(warp.fade_duration, 500);

  const auto& person = EntityAs<PersonEntity>(map, 1, MapEntity::kPerson);
  EXPECT_EQ(person.spriteset, "guard.rss");
  EXPECT_EQ(person.direction, 6);
  EXPECT_EQ(person.byte_values[0], 9);
  EXPECT_EQ(person.byte_values[2], 200);
  EXPECT_EQ(person.word_values[1], 65535);
  EXPECT_EQ(person.strings[0], "hello");
  EXPECT_EQ(person.strings[1], "bye");

  EXPECT_EQ(EntityAs<TriggerEntity>(map, 2, MapEntity::kTrigger).function, "OnStep");

  const auto& doodad = EntityAs<DoodadEntity>(map, 3, MapEntity::kDoodad);
  EXPECT_EQ(doodad.spriteset, "chest.rss");
  EXPECT_EQ(doodad.function, "OpenChest");
  EXPECT_TRUE(doodad.obstructive);
  EXPECT_EQ(doodad.activation, 1);
  EXPECT_EQ(map.GetEntity(4), nullptr);
}

TEST(MapFileTest, UnknownEntityTypeIsOnlyItsHeader) {
  MapFixture fixture = FullMap();
  MapEntityFixture unknown = Entity(7, "");
  // Three entities are written and two are kept. "After" moves from index 2 to 1, and its name is
  // right only if the reader resumes directly behind the unknown entity's header.
  fixture.entities = {Entity(2, "Before"), unknown, Entity(2, "After")};
  MapFile map;
  ASSERT_TRUE(ReadBytes(map, EncodeMap(fixture)));
  ASSERT_EQ(map.GetEntityCount(), 2);
  EXPECT_EQ(EntityAs<TriggerEntity>(map, 0, MapEntity::kTrigger).function, "Before");
  EXPECT_EQ(EntityAs<TriggerEntity>(map, 1, MapEntity::kTrigger).function, "After");
  EXPECT_EQ(map.GetTileset().GetTileCount(), 3);  // and the tileset block still lines up
}

TEST(MapFileTest, MapWithoutLayersReads) {
  MapFixture fixture = FullMap();
  fixture.layers.clear();
  MapFile map;
  ASSERT_TRUE(ReadBytes(map, EncodeMap(fixture)));
  EXPECT_EQ(map.GetLayerCount(), 0);
  EXPECT_EQ(map.GetEntityCount(), 4);
}

// Reading such a file succeeds at this level, with no tiles. Map::Load refuses the same kind of
// map, as FailedLoadLeavesAnEmptyMap shows.
TEST(MapFileTest, NamedTilesetReadsWithoutTiles) {
  MapFixture fixture = FullMap();
  fixture.tileset_name = "outside.rts";
  MapFile map;
  ASSERT_TRUE(ReadBytes(map, EncodeMap(fixture)));
  EXPECT_EQ(map.GetTileset().GetTileCount(), 0);
  EXPECT_EQ(map.GetLayerCount(), 2);
}

// Looks at a value from the strings, the start position, the layers, the entities and the tileset,
// so that a failed read which replaced just one part is caught. The numbers must follow FullMap.
void ExpectStillFullMap(const MapFile& map) {
  EXPECT_EQ(map.GetMusic(), "town.mid");
  EXPECT_EQ(map.GetStartY(), 300);
  EXPECT_EQ(map.GetLayerCount(), 2);
  EXPECT_EQ(map.GetEntityCount(), 4);
  EXPECT_EQ(map.GetTileset().GetTileCount(), 3);
}

TEST(MapFileTest, WrongHeaderFailsAndKeepsTheMap) {
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  // Each case changes one byte of a valid file. The string count must be exactly 3: one fewer and
  // one more are both refused.
  const Case cases[] = {{"version 2", 4, 2}, {"2 strings", 17, 2}, {"4 strings", 17, 4}, {"signature", 3, 'q'}};
  // Differs from FullMap in its music, layers, entities and tiles, so anything taken over from it
  // by a failed read would show.
  MapFixture other;
  other.music = "other.mid";
  other.tileset.tiles = {SolidTile(16, 16, kBlue)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = EncodeMap(other);
    bytes[c.offset] = c.value;
    MapFile map;
    ASSERT_TRUE(ReadBytes(map, EncodeMap(FullMap())));
    EXPECT_FALSE(ReadBytes(map, bytes));
    ExpectStillFullMap(map);
  }
}

TEST(MapFileTest, EveryTruncationFailsAndKeepsTheMap) {
  MapFixture fixture = FullMap();
  // The unknown entity and the 16 obstruction entries, one per pixel of a 4 x 4 tile, add parts to
  // the file that FullMap lacks, so cuts inside them are tried as well.
  fixture.entities.push_back(Entity(7, ""));
  fixture.tileset.tiles[2].obstruction.assign(16, 1);
  const std::vector<uint8_t> bytes = EncodeMap(fixture);
  MapFile map;
  ASSERT_TRUE(ReadBytes(map, EncodeMap(FullMap())));
  // Runs from an empty file to one byte short of the whole. The map is filled only once, before
  // the loop, so it has to survive all the failures in a row.
  for (size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    host::ByteReader reader(bytes.data(), size);
    EXPECT_FALSE(map.Read(reader));
    ExpectStillFullMap(map);
  }
}

TEST(MapFileTest, HugeCountsFailAtOnce) {
  MapFixture fixture;
  fixture.layers = {FilledLayer(0, 0, 0)};
  std::vector<uint8_t> layers = EncodeMap(fixture);
  const size_t layer = 256 + 6;  // after the header and three empty strings
  layers[7] = 0xFF;              // 255 layers of 65535 x 65535 cells
  // Width and height both become 65535. That makes 4,294,836,225 cells in a single layer, more
  // than a signed 32-bit int holds.
  layers[layer] = layers[layer + 1] = layers[layer + 2] = layers[layer + 3] = 0xFF;
  // The 7650 added zero bytes lengthen the file but stay far below the cells that the first layer
  // claims.
  layers.resize(layers.size() + 255 * 30, 0);
  MapFile map;
  EXPECT_FALSE(ReadBytes(map, layers));

  // The 518 bytes are the 256-byte header, three empty strings of 2 bytes each and a 256-byte
  // tileset header.
  std::vector<uint8_t> entities = EncodeMap(MapFixture());
  entities[9] = entities[10] = 0xFF;  // 65535 entities in a file of 518 bytes
  EXPECT_FALSE(ReadBytes(map, entities));
}

TEST(MapFileTest, ReadsFromAPathAndFailsOnAMissingFile) {
  TempDir dir;
  MapFile map;
  EXPECT_FALSE(map.Read(host::GameFiles(), dir / "missing.rmp"));
  ASSERT_TRUE(map.Read(host::GameFiles(), dir.Write("town.rmp", AsText(EncodeMap(FullMap())))));
  EXPECT_EQ(map.GetEntityCount(), 4);
}

// As many tiles as the format can number, at the usual 16 x 16: 69 MB. The
// tiles are zeros (black, still, free), so the file can be sparse.
TEST(MapFileTest, ATilesetOfAll65535TilesLoadsFromAFile) {
  MapFixture fixture;
  std::vector<uint8_t> bytes = EncodeMap(fixture);  // ends with a tileset header of no tiles
  // The tile count is the two bytes at offset 6 of the closing 256-byte tileset header: 518 - 256
  // + 6 = 268.
  const size_t count_at = bytes.size() - 256 + 6;
  bytes[count_at] = bytes[count_at + 1] = 0xFF;
  TempDir dir;
  const std::string path = dir.Write("big.rmp", AsText(bytes));
  // Each tile takes 16 x 16 x 4 = 1024 bytes of pixels and 32 more, 1056 in all, so 65535 tiles
  // add 69,204,960 bytes.
  std::filesystem::resize_file(path, bytes.size() + size_t{65535} * (16 * 16 * 4 + 32));
  MapFile map;
  ASSERT_TRUE(map.Read(host::GameFiles(), path));
  EXPECT_EQ(map.GetTileset().GetTileCount(), 65535);
  ASSERT_NE(map.GetTileset().GetTile(65534), nullptr);
  // The last pixel of the highest-numbered tile, near the far end of the file.
  EXPECT_EQ(map.GetTileset().GetTile(65534)->GetPixel(15, 15), (RGBA{0, 0, 0, 0}));
}

TEST(MapLayerTest, ResizeKeepsTheOverlapAndClearsTheRest) {
  MapLayer layer;
  layer.Resize(3, 2);
  for (int y = 0; y < 2; ++y) {
    // Gives 1, 2, 3 and 11, 12, 13. The + 1 keeps 0 out of the old cells, so a 0 after the resize
    // can only be a new cell.
    for (int x = 0; x < 3; ++x) layer.SetTile(x, y, 10 * y + x + 1);
  }
  // Column 2 is dropped and row 2 added, leaving 1, 2 / 11, 12 / 0, 0.
  layer.Resize(2, 3);
  EXPECT_EQ(layer.GetWidth(), 2);
  EXPECT_EQ(layer.GetHeight(), 3);
  EXPECT_EQ(layer.GetTile(0, 0), 1);
  EXPECT_EQ(layer.GetTile(1, 0), 2);
  EXPECT_EQ(layer.GetTile(1, 1), 12);
  EXPECT_EQ(layer.GetTile(0, 2), 0);
  EXPECT_EQ(layer.GetTile(1, 2), 0);
}

TEST(MapLayerTest, CellsOutsideTheLayerReadAsNoTileAndIgnoreWrites) {
  MapLayer layer;
  layer.Resize(2, 2);
  // In a layer 2 wide, a check of the flat index alone would let (2, 0) land on (0, 1). The whole
  // cell list is compared below for that reason.
  layer.SetTile(2, 0, 5);
  layer.SetTile(0, -1, 5);
  EXPECT_EQ(layer.GetTile(2, 0), -1);
  EXPECT_EQ(layer.GetTile(0, -1), -1);
  EXPECT_EQ(layer.GetCells(), (std::vector<int32_t>{0, 0, 0, 0}));
}

class MapTest : public ::testing::Test {
 protected:
  bool Load(const MapFixture& fixture) {
    return map_.Load(host::GameFiles(), dir_.Write("map.rmp", AsText(EncodeMap(fixture))));
  }
  // The layer must exist, since the pointer is used unchecked. The result is the tile number, or
  // -1 outside the layer.
  int Cell(int x, int y = 0, int layer = 0) const { return map_.GetLayer(layer)->GetTile(x, y); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) map_.UpdateAnimation();
  }

  // The order of these members matters: the map is built from the driver's table, and being
  // declared last it is destroyed first, while the driver that takes its images back still exists.
  RecordingVideo video_;
  TempDir dir_;
  Map map_{video_.Table()};
};

TEST_F(MapTest, LoadMakesOneImagePerTile) {
  ASSERT_TRUE(Load(FullMap()));
  const auto made = video_.CallsNamed("CreateImage");
  ASSERT_EQ(made.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(made[i].args[0], 4);
    EXPECT_EQ(made[i].args[1], 4);
    // The third logged argument is the image's id, which ties each tile index to the image made
    // for it.
    EXPECT_EQ(video_.ImageId(map_.GetTileImage(i)), made[i].args[2]);
  }
  EXPECT_EQ(video_.ImagePixels(map_.GetTileImage(0)), std::vector<RGBA>(16, kBlue));
  EXPECT_EQ(map_.GetTileImage(3), nullptr);
  EXPECT_EQ(map_.GetTileImage(-1), nullptr);
}

TEST_F(MapTest, ReloadAndDestructionReleaseTheImages) {
  const int before = video_.LiveImages();
  {
    Map map(video_.Table());
    ASSERT_TRUE(map.Load(host::GameFiles(), dir_.Write("a.rmp", AsText(EncodeMap(FullMap())))));
    EXPECT_EQ(video_.LiveImages(), before + 3);
    MapFixture two = FullMap();
    two.tileset.tiles.pop_back();
    // Three images give way to two. If the reload kept the old ones, the count would stand at five
    // above the start.
    ASSERT_TRUE(map.Load(host::GameFiles(), dir_.Write("b.rmp", AsText(EncodeMap(two)))));
    EXPECT_EQ(video_.LiveImages(), before + 2);
  }
  EXPECT_EQ(video_.LiveImages(), before);
}

TEST_F(MapTest, FailedLoadLeavesAnEmptyMap) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(MapFixture&);
  };
  const Case cases[] = {
      {"named tileset", [](MapFixture& m) { m.tileset_name = "tiles.rts"; }},
      {"no tiles", [](MapFixture& m) { m.tileset.tiles.clear(); }},
      {"tiles of no width",
       [](MapFixture& m) {
         m.tileset.tile_width = 0;
         m.tileset.tiles = {SolidTile(0, 4, kBlue)};
       }},
      {"image the driver can't make",
       [](MapFixture& m) {
         // 40000 fits the file's 16-bit width, and the widest layer of FullMap spans 3 x 40000 =
         // 120000 pixels, which an int holds. So it is making the image that fails here, not the
         // check on layer size.
         m.tileset.tile_width = 40000;
         m.tileset.tile_height = 1;
         m.tileset.tiles = {SolidTile(40000, 1, kBlue), SolidTile(40000, 1, kBlue)};
       }},
      {"wrong version", [](MapFixture& m) { m.version = 2; }},
  };
  const int before = video_.LiveImages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good map goes in before each bad one, so the failed load has three images, two layers and
    // four entities to let go of.
    ASSERT_TRUE(Load(FullMap()));
    MapFixture bad = FullMap();
    c.change(bad);
    EXPECT_FALSE(Load(bad));
    EXPECT_EQ(video_.LiveImages(), before);
    EXPECT_EQ(map_.GetLayerCount(), 0);
    EXPECT_EQ(map_.GetEntityCount(), 0);
    EXPECT_EQ(map_.GetTileset().GetTileCount(), 0);
    EXPECT_EQ(map_.GetMusic(), "");
    EXPECT_EQ(map_.GetTileImage(0), nullptr);
    // An empty map still has to accept animation frames, with no layers or tiles to work on.
    map_.UpdateAnimation();
  }
  EXPECT_FALSE(map_.Load(host::GameFiles(), dir_ / "missing.rmp"));
  EXPECT_EQ(map_.GetLayerCount(), 0);
}

TEST_F(MapTest, LayerTooLargeForPixelCoordinatesFailsBeforeAnyImage) {
  MapFixture fixture;
  fixture.tileset.tile_width = 40000;
  fixture.tileset.tile_height = 1;
  fixture.tileset.tiles = {SolidTile(40000, 1, kBlue)};
  // 53688 x 40000 = 2,147,520,000 is above the int limit of 2,147,483,647; one column fewer gives
  // 2,147,480,000, just below it.
  fixture.layers = {FilledLayer(53688, 1, 0)};  // 53688 x 40000 pixels is more than an int holds
  EXPECT_FALSE(Load(fixture));
  EXPECT_EQ(video_.CountNamed("CreateImage"), 0u);

  fixture.layers = {FilledLayer(53687, 1, 0)};  // fits, and goes on to the images
  // The result is ignored, as the driver can't make an image 40000 wide. What counts is that one
  // was asked for.
  Load(fixture);
  EXPECT_EQ(video_.CountNamed("CreateImage"), 1u);
}

// Tiles for the animation tests; every tile is 1 x 1.
struct AnimatedTile {
  bool animated;
  uint16_t next;
  uint16_t delay;
};
// Builds a single layer of one row, with a column for each entry in cells, so tests can name a
// cell by x alone.
MapFixture AnimationMap(const std::vector<AnimatedTile>& tiles, std::vector<uint16_t> cells) {
  MapFixture map;
  map.tileset.tile_width = map.tileset.tile_height = 1;
  for (const AnimatedTile& t : tiles) {
    test::TileFixture tile = SolidTile(1, 1, kBlue);
    tile.animated = t.animated;
    tile.next_tile = t.next;
    tile.delay = t.delay;
    map.tileset.tiles.push_back(tile);
  }
  // The size has to be read before the next line moves the vector away.
  test::MapLayerFixture layer = FilledLayer(static_cast<uint16_t>(cells.size()), 1, 0);
  layer.cells = std::move(cells);
  map.layers = {layer};
  return map;
}

TEST_F(MapTest, AnimationFollowsNextTilesWithTheirDelays) {
  // 0 -> 1 after 2 frames, 1 -> 2 after 3 frames, 2 stays.
  ASSERT_TRUE(Load(AnimationMap({{true, 1, 2}, {true, 2, 3}, {false, 0, 5}}, {0, 1, 2})));
  // Row n is the state after n updates. Cell 0 turns to tile 1 at frame 2, then waits tile 1's own
  // delay of 3 and turns to 2 at frame 5. Cell 1 starts on tile 1 and gets there at frame 3.
  const std::vector<std::vector<int>> expected = {
      {0, 1, 2}, {0, 1, 2}, {1, 1, 2}, {1, 2, 2}, {1, 2, 2}, {2, 2, 2}, {2, 2, 2},
  };
  for (size_t frame = 0; frame < expected.size(); ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ((std::vector<int>{Cell(0), Cell(1), Cell(2)}), expected[frame]);
    map_.UpdateAnimation();
  }
}

TEST_F(MapTest, DelayZeroOrOneReplacesAtEveryFrame) {
  // The two tiles link to each other, one with delay 0 and one with delay 1. Both cells change on
  // every frame and stay opposite, so a delay of 0 counts like 1.
  ASSERT_TRUE(Load(AnimationMap({{true, 1, 0}, {true, 0, 1}}, {0, 1})));
  for (int frame = 1; frame <= 4; ++frame) {
    map_.UpdateAnimation();
    EXPECT_EQ(Cell(0), frame % 2);
    EXPECT_EQ(Cell(1), 1 - frame % 2);
  }
}

TEST_F(MapTest, TileThatIsItsOwnNextRestartsItsCountdown) {
  // Tile 0 loops on itself every 10 frames; tile 1 (animated, -> 2) shows
  // when a cell's countdown runs out.
  ASSERT_TRUE(Load(AnimationMap({{true, 0, 10}, {true, 2, 4}, {false, 0, 0}}, {0})));
  // The countdown ends at frame 10 and starts again from 10, so three further frames leave 7.
  Frames(13);
  EXPECT_EQ(Cell(0), 0);
  map_.GetLayer(0)->SetTile(0, 0, 1);  // the countdown is not reset: 7 frames left
  // Tile 1 has a delay of 4, yet it is still there after six frames: the cell goes by the 7 it had
  // left, and changes on the seventh.
  Frames(6);
  EXPECT_EQ(Cell(0), 1);
  Frames(1);
  EXPECT_EQ(Cell(0), 2);
}

TEST_F(MapTest, SetTileOnAStillCellKeepsItsCountdown) {
  // Tile 2 is still with delay 3, so its cell's counter stays at 3.
  ASSERT_TRUE(Load(AnimationMap({{true, 1, 9}, {false, 0, 0}, {false, 0, 3}}, {2})));
  Frames(50);
  // Tile 0's own delay is 9, but the cell still has the 3 it got from tile 2, so the change comes
  // at the third frame.
  map_.GetLayer(0)->SetTile(0, 0, 0);
  Frames(2);
  EXPECT_EQ(Cell(0), 0);
  Frames(1);
  EXPECT_EQ(Cell(0), 1);
}

TEST_F(MapTest, CellsAndLinksOutsideTheTilesetNeverAnimate) {
  // Tile 0 points past the tileset; cell 1 holds no tile at all.
  ASSERT_TRUE(Load(AnimationMap({{true, 7, 1}, {true, 0, 1}}, {0, 99, 1})));
  EXPECT_EQ(map_.GetTileImage(Cell(1)), nullptr);
  Frames(3);
  EXPECT_EQ(Cell(0), 0);
  EXPECT_EQ(Cell(1), 99);
  EXPECT_EQ(Cell(2), 0);  // 1 -> 0, and 0 stays
  // A negative number is stored as it is and stays put, like the 99 in cell 1.
  map_.GetLayer(0)->SetTile(0, 0, -5);
  Frames(2);
  EXPECT_EQ(Cell(0), -5);
}

TEST_F(MapTest, AnimationFollowsALayerResizedAfterLoading) {
  ASSERT_TRUE(Load(AnimationMap({{true, 1, 1}, {true, 0, 1}}, {0, 0})));
  // Two cells become eight, so the added ones need countdowns of their own before the next frame.
  map_.GetLayer(0)->Resize(4, 2);  // the new cells hold tile 0, which animates
  Frames(1);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(Cell(x, 0), 1);
    EXPECT_EQ(Cell(x, 1), 1);
  }
  // The remaining cell shows tile 1 by now, and its delay of 1 takes it back to 0.
  map_.GetLayer(0)->Resize(1, 1);
  Frames(1);
  EXPECT_EQ(Cell(0), 0);
}

TEST_F(MapTest, AnimationFollowsALayerReshapedToTheSameCellCount) {
  // With no cells given, this layer has width 0; the next line replaces it and only the tiles are
  // used.
  MapFixture fixture = AnimationMap({{true, 1, 1}, {true, 0, 1}}, {});
  fixture.layers = {FilledLayer(1, 8, 0)};
  ASSERT_TRUE(Load(fixture));
  // Both shapes have eight cells, so comparing cell counts alone would not reveal the change.
  map_.GetLayer(0)->Resize(8, 1);  // the one old cell, (0, 0), keeps its tile; the new ones are 0
  Frames(1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Cell(x), 1);
}

}  // namespace
}  // namespace talvon
