/*
 * Reads a ".rts" block: a header, then the pictures of all tiles, then one information record per
 * tile, with obstruction cells after those that announce them. Tileset::Read gathers this in local
 * variables and takes it over only once everything was read. A Tile's obstruction map has to
 * follow its picture's size, since the cells that come later are stored by the new width.
 */
#include "resources/Tileset.h"

#include <algorithm>
#include <cstring>

namespace talvon {

namespace {

constexpr size_t kHeaderSize = 256;
constexpr size_t kRecordSize = 32;

struct TilesetHeader {
  uint16_t tile_count = 0;
  uint16_t tile_width = 0;
  uint16_t tile_height = 0;
};

bool ReadHeader(host::ByteReader& reader, TilesetHeader& header) {
  const uint8_t* bytes = reader.Take(kHeaderSize);
  if (!bytes || std::memcmp(bytes, ".rts", 4) != 0) return false;
  // The fields sit back to back after the four signature bytes; Take has already moved past the
  // whole header, so its remaining bytes are skipped.
  host::ByteReader fields(bytes + 4, kHeaderSize - 4);
  uint16_t version = 0, bits_per_pixel = 0;
  fields.ReadU16(version);
  fields.ReadU16(header.tile_count);
  fields.ReadU16(header.tile_width);
  fields.ReadU16(header.tile_height);
  fields.ReadU16(bits_per_pixel);
  return version == 1 && bits_per_pixel == 32;
}

// One information record and, if it announces them, the obstruction cells.
bool ReadTileInfo(host::ByteReader& reader, Tile& tile) {
  const uint8_t* record = reader.Take(kRecordSize);
  if (!record) return false;
  host::ByteReader fields(record + 2, 4);
  uint16_t next_tile = 0, delay = 0;
  fields.ReadU16(next_tile);
  fields.ReadU16(delay);
  tile.SetAnimation(record[1] != 0, next_tile, delay);
  tile.SetFlag(record[6] != 0 ? 1 : 0);
  // No cells follow this record, and the tile stays free everywhere.
  if (record[7] == 0) return true;

  const int width = tile.GetWidth();
  const int height = tile.GetHeight();
  const uint8_t* cells = reader.Take(static_cast<size_t>(width) * height);
  if (!cells) return false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) tile.SetObstructed(x, y, cells[static_cast<size_t>(y) * width + x] != 0);
  }
  return true;
}

bool ReadTiles(host::ByteReader& reader, const TilesetHeader& header, std::vector<Tile>& tiles) {
  // The pictures and records alone must fit in what is left, so a hostile
  // count or size can't make us allocate more than the block holds.
  const uint64_t pixel_bytes = uint64_t{header.tile_width} * header.tile_height * sizeof(RGBA);
  // For 100 tiles of 16 x 16 this asks for 100 * (1024 + 32) = 105,600 bytes. Obstruction cells
  // are not counted here; ReadTileInfo checks for them itself.
  if (header.tile_count * (pixel_bytes + kRecordSize) > reader.Remaining()) return false;

  tiles.reserve(header.tile_count);
  for (int i = 0; i < header.tile_count; ++i) {
    Tile& tile = tiles.emplace_back();
    tile.Resize(header.tile_width, header.tile_height);
    if (!reader.ReadBytes(tile.GetPixels(), pixel_bytes)) return false;
  }
  for (Tile& tile : tiles) {
    if (!ReadTileInfo(reader, tile)) return false;
  }
  return true;
}

}  // namespace

// A base class constructor can't reach Tile's OnResize, so the map gets its 256 cells here.
Tile::Tile() : Image32(16, 16), obstruction_(16 * 16, 0) { Clear(); }

void Tile::SetAnimation(bool animated, int next_tile, int delay) {
  animated_ = animated;
  next_tile_ = next_tile;
  delay_ = delay;
}

// GetWidth and GetHeight already give the new size here. Going from 16 x 16 to 8 x 32 keeps the
// first 8 cells of each of the 16 old rows.
void Tile::OnResize(int old_width, int old_height) {
  std::vector<uint8_t> resized(static_cast<size_t>(GetWidth()) * GetHeight(), 0);
  const int keep_width = std::min(old_width, GetWidth());
  const int keep_height = std::min(old_height, GetHeight());
  for (int y = 0; y < keep_height; ++y) {
    std::copy_n(obstruction_.begin() + static_cast<size_t>(y) * old_width, keep_width,
                resized.begin() + static_cast<size_t>(y) * GetWidth());
  }
  obstruction_ = std::move(resized);
}

bool Tileset::Read(host::ByteReader& reader) {
  const size_t start = reader.Position();
  TilesetHeader header;
  std::vector<Tile> tiles;
  if (!ReadHeader(reader, header) || !ReadTiles(reader, header, tiles)) {
    reader.Seek(start);
    return false;
  }
  tile_width_ = header.tile_width;
  tile_height_ = header.tile_height;
  tiles_ = std::move(tiles);
  return true;
}

}  // namespace talvon
