#include "resources/Map.h"

#include <climits>

#include "platform/VideoDriver.h"

namespace talvon {

Map::~Map() { Release(); }

bool Map::Load(const std::string& path) {
  Release();
  if (MapFile::Read(path) && HasUsableTiles()) {
    PrepareAnimation();
    if (PrepareImages()) return true;
  }
  Release();
  static_cast<MapFile&>(*this) = MapFile();
  return false;
}

// The map engine divides by the tile size and works in int map pixels.
bool Map::HasUsableTiles() const {
  const Tileset& tileset = GetTileset();
  const long long tile_width = tileset.GetTileWidth();
  const long long tile_height = tileset.GetTileHeight();
  if (tileset.GetTileCount() == 0 || tile_width <= 0 || tile_height <= 0) return false;
  for (int i = 0; i < GetLayerCount(); ++i) {
    const MapLayer& layer = *GetLayer(i);
    if (layer.GetWidth() * tile_width > INT_MAX || layer.GetHeight() * tile_height > INT_MAX) return false;
  }
  return true;
}

void Map::PrepareAnimation() {
  const Tileset& tileset = GetTileset();
  steps_.resize(tileset.GetTileCount());
  for (int i = 0; i < tileset.GetTileCount(); ++i) {
    const Tile& tile = *tileset.GetTile(i);
    steps_[i] = {tile.IsAnimated() && tileset.IsTile(tile.GetNextTile()), tile.GetNextTile(), tile.GetDelay()};
  }
  animations_.resize(GetLayerCount());
  for (int i = 0; i < GetLayerCount(); ++i) FindAnimatedCells(*GetLayer(i), animations_[i]);
}

bool Map::PrepareImages() {
  const Tileset& tileset = GetTileset();
  images_.reserve(tileset.GetTileCount());
  for (int i = 0; i < tileset.GetTileCount(); ++i) {
    const Tile& tile = *tileset.GetTile(i);
    ImageHandle image = Video.CreateImage(tile.GetWidth(), tile.GetHeight(), tile.GetPixels());
    if (!image) return false;
    images_.push_back(image);
  }
  return true;
}

// Lists the cells whose tile is animated; a layer whose size changed since
// its countdowns were made starts them afresh from its tiles' delays.
void Map::FindAnimatedCells(const MapLayer& layer, LayerAnimation& animation) const {
  const std::vector<int32_t>& cells = layer.GetCells();
  if (animation.countdowns.size() != cells.size()) {
    animation.countdowns.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) animation.countdowns[i] = DelayOf(cells[i]);
  }
  animation.animated_cells.clear();
  for (size_t i = 0; i < cells.size(); ++i) {
    if (IsAnimatedTile(cells[i])) animation.animated_cells.push_back(static_cast<uint32_t>(i));
  }
  animation.revision = layer.GetRevision();
}

void Map::UpdateAnimation() {
  for (size_t i = 0; i < animations_.size(); ++i) Animate(*GetLayer(static_cast<int>(i)), animations_[i]);
}

// Cells are independent of each other, so the list's order doesn't matter
// and a cell that stops animating is swapped out of it.
void Map::Animate(MapLayer& layer, LayerAnimation& animation) {
  if (layer.GetRevision() != animation.revision) FindAnimatedCells(layer, animation);
  std::vector<uint32_t>& list = animation.animated_cells;
  const std::vector<int32_t>& cells = layer.GetCells();
  for (size_t k = 0; k < list.size();) {
    const uint32_t cell = list[k];
    if (--animation.countdowns[cell] > 0) {
      ++k;
      continue;
    }
    const int next = steps_[cells[cell]].next_tile;
    layer.SetTile(static_cast<int>(cell % layer.GetWidth()), static_cast<int>(cell / layer.GetWidth()), next);
    animation.countdowns[cell] = steps_[next].delay;
    if (steps_[next].animated) {
      ++k;
    } else {
      list[k] = list.back();
      list.pop_back();
    }
  }
  // Our own changes are already in the list.
  animation.revision = layer.GetRevision();
}

void Map::Release() {
  animations_.clear();
  steps_.clear();
  for (ImageHandle image : images_) Video.DestroyImage(image);
  images_.clear();
}

}  // namespace talvon
