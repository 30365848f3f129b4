/*
 * Encodes a tileset as a header, the pixels of all tiles, and then a record for each tile with its
 * obstruction bytes behind it.
 */
#include "support/TilesetWriter.h"

#include "support/LittleEndian.h"

namespace talvon::test {

TileFixture SolidTile(int width, int height, RGBA color) {
  TileFixture tile;
  tile.pixels.assign(static_cast<size_t>(width) * height, color);
  return tile;
}

void AppendTileset(const TilesetFixture& tileset, std::vector<uint8_t>& out) {
  // `out` may already hold other data, so padding is measured from where this tileset begins.
  const size_t header = out.size();
  out.insert(out.end(), {'.', 'r', 't', 's'});
  PutLE(out, tileset.version, 2);
  PutLE(out, tileset.tiles.size(), 2);
  PutLE(out, tileset.tile_width, 2);
  PutLE(out, tileset.tile_height, 2);
  PutLE(out, tileset.bits_per_pixel, 2);
  PadTo(out, header, 256);
  for (const TileFixture& tile : tileset.tiles) PutPixels(out, tile.pixels);
  for (const TileFixture& tile : tileset.tiles) {
    const size_t record = out.size();
    out.insert(out.end(), {0, tile.animated ? uint8_t{1} : uint8_t{0}});
    PutLE(out, tile.next_tile, 2);
    PutLE(out, tile.delay, 2);
    out.push_back(tile.flag);
    // Tells a reader whether obstruction bytes follow the record.
    out.push_back(tile.obstruction.empty() ? 0 : 1);
    // The padding ends the record at 32 bytes; the obstruction bytes come on top of that.
    PadTo(out, record, 32);
    out.insert(out.end(), tile.obstruction.begin(), tile.obstruction.end());
  }
}

std::vector<uint8_t> EncodeTileset(const TilesetFixture& tileset) {
  std::vector<uint8_t> out;
  AppendTileset(tileset, out);
  return out;
}

}  // namespace talvon::test
