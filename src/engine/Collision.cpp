#include "engine/Collision.h"

#include <algorithm>

namespace talvon {
namespace {

// Whether the tile of cell (column, row) has an obstructed pixel within the
// part of `box` that lies in that cell.
bool CellObstructs(const Tileset& tileset, int tile_index, int64_t column, int64_t row, const PixelBox& box) {
  const Tile* tile = tileset.GetTile(tile_index);
  if (!tile) return false;  // a cell naming no tile is free
  const int64_t tw = tileset.GetTileWidth();
  const int64_t th = tileset.GetTileHeight();
  const int64_t left = std::max(box.left - column * tw, int64_t{0});
  const int64_t right = std::min(box.right - column * tw, tw - 1);
  const int64_t top = std::max(box.top - row * th, int64_t{0});
  const int64_t bottom = std::min(box.bottom - row * th, th - 1);
  for (int64_t y = top; y <= bottom; ++y) {
    for (int64_t x = left; x <= right; ++x) {
      if (tile->IsObstructed(static_cast<int>(x), static_cast<int>(y))) return true;
    }
  }
  return false;
}

// The cells of one axis that the span [low, high] of pixels touches, cut to
// the layer's `count` cells; empty (first > last) when it misses them all.
struct CellSpan {
  int64_t first, last;
};

CellSpan CellsOf(int64_t low, int64_t high, int64_t size, int64_t count) {
  const int64_t first = low < 0 ? 0 : low / size;
  const int64_t last = high < 0 ? -1 : std::min(high / size, count - 1);
  return CellSpan{first, last};
}

// A box reaching beyond the layer's cells (or on a layer the map lacks) is
// obstructed only when edges block; the cells it covers are tested either way.
bool IsObstructedByTiles(const Map& map, const PixelBox& box, int layer_index, bool edges_block) {
  const MapLayer* layer = map.GetLayer(layer_index);
  const Tileset& tileset = map.GetTileset();
  const int64_t tw = tileset.GetTileWidth();
  const int64_t th = tileset.GetTileHeight();
  if (!layer || tw <= 0 || th <= 0) return edges_block;
  const bool beyond =
      box.left < 0 || box.top < 0 || box.right >= layer->GetWidth() * tw || box.bottom >= layer->GetHeight() * th;
  if (beyond && edges_block) return true;
  const CellSpan columns = CellsOf(box.left, box.right, tw, layer->GetWidth());
  const CellSpan rows = CellsOf(box.top, box.bottom, th, layer->GetHeight());
  for (int64_t row = rows.first; row <= rows.last; ++row) {
    for (int64_t column = columns.first; column <= columns.last; ++column) {
      const int tile = layer->GetTile(static_cast<int>(column), static_cast<int>(row));
      if (CellObstructs(tileset, tile, column, row, box)) return true;
    }
  }
  return false;
}

}  // namespace

PixelBox BaseBoxAt(const SpritesetFile& spriteset, int x, int y) {
  const int64_t x_min = std::min(spriteset.GetBaseX1(), spriteset.GetBaseX2());
  const int64_t x_max = std::max(spriteset.GetBaseX1(), spriteset.GetBaseX2());
  const int64_t y_min = std::min(spriteset.GetBaseY1(), spriteset.GetBaseY2());
  const int64_t y_max = std::max(spriteset.GetBaseY1(), spriteset.GetBaseY2());
  const int64_t centre_x = (x_min + x_max) / 2;
  const int64_t centre_y = (y_min + y_max) / 2;
  return PixelBox{x_min - centre_x + x, y_min - centre_y + y, x_max - centre_x + x, y_max - centre_y + y};
}

bool IsObstructed(const Map& map, const MapObjects& objects, const PixelBox& box, int layer, bool edges_block) {
  return IsObstructedByTiles(map, box, layer, edges_block) || objects.IsObstructedByDoodad(box);
}

}  // namespace talvon
