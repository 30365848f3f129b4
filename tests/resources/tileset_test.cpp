/*
 * Checks Tile on its own and then Tileset reading an encoded block through a ByteReader. The tile
 * tests cover defaults, the obstruction grid when the size changes, and cells outside it. The
 * tileset tests encode small fixtures, some with patched header bytes or cut short, and check both
 * the tiles and the reader's position. A good read stops right after the block, so that a
 * surrounding file can go on from there; a failed one keeps the earlier tiles, and where the
 * position is checked it is back at the start.
 */
#include "resources/Tileset.h"

#include <gtest/gtest.h>

#include "support/TilesetWriter.h"

namespace talvon {
namespace {

using test::EncodeTileset;
using test::SolidTile;
using test::TileFixture;
using test::TilesetFixture;

constexpr RGBA kRed{255, 0, 0, 255};
constexpr RGBA kGreen{0, 255, 0, 128};

// Two 2 x 3 tiles: the first animated with obstruction data, the second plain.
TilesetFixture TwoTiles() {
  TilesetFixture tileset;
  tileset.tile_width = 2;
  tileset.tile_height = 3;
  TileFixture first = SolidTile(2, 3, kRed);
  first.pixels[1] = kGreen;
  first.animated = true;
  first.next_tile = 1;
  first.delay = 300;
  // Any nonzero flag is meant to read back as 1, which a stored 1 couldn't show.
  first.flag = 7;
  // One byte per cell, row by row, in a tile 2 wide: index 1 is cell (1, 0) and index 4 is cell
  // (0, 2). The value 2 shows that any nonzero byte obstructs, not just 1.
  first.obstruction = {0, 1, 0, 0, 2, 0};
  tileset.tiles = {first, SolidTile(2, 3, kGreen)};
  return tileset;
}

TEST(TileTest, NewTileIsOpaqueBlackFreeAndStill) {
  const Tile tile;
  EXPECT_EQ(tile.GetWidth(), 16);
  EXPECT_EQ(tile.GetHeight(), 16);
  EXPECT_EQ(tile.GetPixel(15, 15), kOpaqueBlack);
  EXPECT_FALSE(tile.IsAnimated());
  EXPECT_EQ(tile.GetNextTile(), 0);
  EXPECT_EQ(tile.GetDelay(), 0);
  EXPECT_EQ(tile.GetFlag(), 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_FALSE(tile.IsObstructed(x, y));
  }
}

TEST(TileTest, ResizeKeepsTheObstructionOverlap) {
  Tile tile;
  tile.SetObstructed(0, 0, true);
  tile.SetObstructed(7, 7, true);
  tile.SetObstructed(15, 15, true);

  // Each resize works on a copy, so all start from the same three cells and none sees what an
  // earlier one cut off.
  Tile smaller = tile;
  smaller.Resize(8, 8);
  EXPECT_TRUE(smaller.IsObstructed(0, 0));
  EXPECT_TRUE(smaller.IsObstructed(7, 7));
  EXPECT_FALSE(smaller.IsObstructed(15, 15));  // outside now

  Tile larger = tile;
  larger.Resize(32, 32);
  EXPECT_TRUE(larger.IsObstructed(0, 0));
  EXPECT_TRUE(larger.IsObstructed(7, 7));
  EXPECT_TRUE(larger.IsObstructed(15, 15));
  // Counting all 1024 cells also catches stray ones: the three old cells must be there and the new
  // area must be free.
  int obstructed = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) obstructed += larger.IsObstructed(x, y);
  }
  EXPECT_EQ(obstructed, 3);
  // Growing one side only keeps each cell at its own place.
  Tile wider = tile;
  // Copying the cells as one flat list would fail here: (15, 15) is index 15 * 16 + 15 = 255 in
  // the old grid, but in rows of 20 that index is (15, 12).
  wider.Resize(20, 16);
  EXPECT_TRUE(wider.IsObstructed(15, 15));
  EXPECT_FALSE(wider.IsObstructed(19, 15));

  // A picture loaded into the tile changes its size the same way.
  Tile loaded = tile;
  // Wider but lower at once: 32 x 4 keeps (0, 0), cuts off row 7 and adds free columns up to 31.
  loaded.Assign(32, 4, std::vector<RGBA>(32 * 4, kOpaqueWhite));
  EXPECT_TRUE(loaded.IsObstructed(0, 0));
  EXPECT_FALSE(loaded.IsObstructed(7, 7));
  EXPECT_FALSE(loaded.IsObstructed(31, 3));
}

TEST(TileTest, CellsOutsideTheTileAreFreeAndUnset) {
  Tile tile;
  tile.SetObstructed(-1, 0, true);
  // A tile is 16 x 16 at first, so 16 is one past the last column. The write must be dropped
  // without growing the grid.
  tile.SetObstructed(16, 0, true);
  EXPECT_FALSE(tile.IsObstructed(-1, 0));
  EXPECT_FALSE(tile.IsObstructed(16, 0));
  EXPECT_FALSE(tile.IsObstructed(0, 16));
}

TEST(TilesetTest, NewTilesetIsEmptyWithSixteenPixelTiles) {
  const Tileset tileset;
  EXPECT_EQ(tileset.GetTileCount(), 0);
  EXPECT_EQ(tileset.GetTileWidth(), 16);
  EXPECT_EQ(tileset.GetTileHeight(), 16);
  EXPECT_EQ(tileset.GetTile(0), nullptr);
}

TEST(TilesetTest, ReadsPicturesRecordsAndObstruction) {
  std::vector<uint8_t> bytes = EncodeTileset(TwoTiles());
  // Taken before the extra bytes are added, so it marks where the reader has to stop.
  const size_t block_size = bytes.size();
  bytes.insert(bytes.end(), {0xAA, 0xBB});  // what follows the block in a map file
  host::ByteReader reader(bytes);
  Tileset tileset;
  ASSERT_TRUE(tileset.Read(reader));
  EXPECT_EQ(reader.Position(), block_size);

  EXPECT_EQ(tileset.GetTileWidth(), 2);
  EXPECT_EQ(tileset.GetTileHeight(), 3);
  ASSERT_EQ(tileset.GetTileCount(), 2);
  const Tile& first = *tileset.GetTile(0);
  EXPECT_EQ(first.GetWidth(), 2);
  EXPECT_EQ(first.GetHeight(), 3);
  EXPECT_EQ(first.GetPixel(0, 0), kRed);
  EXPECT_EQ(first.GetPixel(1, 0), kGreen);
  EXPECT_TRUE(first.IsAnimated());
  EXPECT_EQ(first.GetNextTile(), 1);
  EXPECT_EQ(first.GetDelay(), 300);
  // The fixture stored 7; the flag comes back as 0 or 1.
  EXPECT_EQ(first.GetFlag(), 1);
  EXPECT_TRUE(first.IsObstructed(1, 0));
  EXPECT_TRUE(first.IsObstructed(0, 2));
  EXPECT_FALSE(first.IsObstructed(0, 0));
  EXPECT_FALSE(first.IsObstructed(1, 2));

  // The second record follows the first tile's 6 obstruction bytes.
  const Tile& second = *tileset.GetTile(1);
  EXPECT_EQ(second.GetPixel(1, 2), kGreen);
  EXPECT_FALSE(second.IsAnimated());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_FALSE(second.IsObstructed(x, y));
  }
  EXPECT_EQ(tileset.GetTile(2), nullptr);
  EXPECT_EQ(tileset.GetTile(-1), nullptr);
}

TEST(TilesetTest, RecordsWithoutObstructionDataAreBackToBack) {
  TilesetFixture fixture = TwoTiles();
  fixture.tiles[0].obstruction.clear();
  const std::vector<uint8_t> bytes = EncodeTileset(fixture);
  // 256 header bytes, two pictures of 24 bytes and two records of 32 make 368. Without obstruction
  // data nothing lies between the records.
  EXPECT_EQ(bytes.size(), 256u + 2 * (2 * 3 * 4) + 2 * 32);
  host::ByteReader reader(bytes);
  Tileset tileset;
  ASSERT_TRUE(tileset.Read(reader));
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_FALSE(tileset.GetTile(0)->IsObstructed(1, 0));
  EXPECT_EQ(tileset.GetTile(0)->GetDelay(), 300);
}

TEST(TilesetTest, NoTilesReadsAsAnEmptyTileset) {
  TilesetFixture fixture;
  // Differs from the default of 16, so the size must come from the header even when there are no
  // tiles.
  fixture.tile_width = 8;
  const std::vector<uint8_t> bytes = EncodeTileset(fixture);
  host::ByteReader reader(bytes);
  Tileset tileset;
  ASSERT_TRUE(tileset.Read(reader));
  EXPECT_EQ(tileset.GetTileCount(), 0);
  EXPECT_EQ(tileset.GetTileWidth(), 8);
}

// A tileset holding the two-tile block, to check that failures leave it so.
Tileset LoadedTileset() {
  const std::vector<uint8_t> bytes = EncodeTileset(TwoTiles());
  host::ByteReader reader(bytes);
  Tileset tileset;
  // EXPECT rather than ASSERT, since a fatal assertion returns without a value and can't be used
  // in a function that returns a Tileset.
  EXPECT_TRUE(tileset.Read(reader));
  return tileset;
}

// Matches the TwoTiles fixture. The delay of 300 comes from a tile record, so it shows that the
// tiles themselves survived and not just the count and size.
void ExpectStillTwoTiles(const Tileset& tileset) {
  EXPECT_EQ(tileset.GetTileCount(), 2);
  EXPECT_EQ(tileset.GetTileWidth(), 2);
  ASSERT_NE(tileset.GetTile(0), nullptr);
  EXPECT_EQ(tileset.GetTile(0)->GetDelay(), 300);
}

TEST(TilesetTest, WrongHeaderFailsAndKeepsTheTiles) {
  struct Case {
    const char* what;
    size_t offset;  // into the header
    uint8_t value;
  };
  const Case cases[] = {
      {"version 2", 4, 2}, {"8 bits", 12, 8}, {"16 bits", 12, 16}, {"24 bits", 12, 24}, {"signature", 1, 'R'},
  };
  TilesetFixture fixture;
  fixture.tiles = {SolidTile(16, 16, kRed)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = EncodeTileset(fixture);
    bytes[c.offset] = c.value;
    Tileset tileset = LoadedTileset();
    host::ByteReader reader(bytes);
    EXPECT_FALSE(tileset.Read(reader));
    // A failed read must put the reader back where it began, even when it had already consumed the
    // header.
    EXPECT_EQ(reader.Position(), 0u);
    ExpectStillTwoTiles(tileset);
  }
}

TEST(TilesetTest, EveryTruncationFailsAndKeepsTheTiles) {
  TilesetFixture fixture = TwoTiles();
  fixture.tiles[1].obstruction = {1, 1, 1, 1, 1, 1};  // obstruction data is the last thing read
  const std::vector<uint8_t> bytes = EncodeTileset(fixture);
  for (size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    // Loaded afresh for each length, so a failure at one length can't hide or cause one at the
    // next. The loop stops one byte short of the whole block, which would read well.
    Tileset tileset = LoadedTileset();
    host::ByteReader reader(bytes.data(), size);
    EXPECT_FALSE(tileset.Read(reader));
    EXPECT_EQ(reader.Position(), 0u);
    ExpectStillTwoTiles(tileset);
  }
}

TEST(TilesetTest, HugeCountsFailBeforeAnythingIsAllocated) {
  TilesetFixture fixture;
  fixture.tile_width = 65535;
  fixture.tile_height = 65535;
  std::vector<uint8_t> bytes = EncodeTileset(fixture);
  // Bytes 6 and 7 hold the tile count. The fixture has no tiles, so the encoder never builds such
  // pictures; only the header claims them. At 4 bytes a pixel they would take over 10^15 bytes, so
  // the read must weigh the claim against the 4096 bytes that follow before it reserves memory.
  bytes[6] = bytes[7] = 0xFF;  // 65535 tiles of 65535 x 65535 pixels
  bytes.resize(bytes.size() + 4096, 0);
  host::ByteReader reader(bytes);
  Tileset tileset;
  EXPECT_FALSE(tileset.Read(reader));
  EXPECT_EQ(tileset.GetTileCount(), 0);
}

}  // namespace
}  // namespace talvon
