/*
 * Turns a parsed map into one that can be drawn and animated, and takes that apart again. Load
 * parses the file, links each tile to its successor in steps_, lists the animated cells of each
 * layer and then has the driver make the tile images. UpdateAnimation counts the listed cells down
 * and writes the successor tile into the layer. The layer's revision keeps list and cells
 * together: after a change made elsewhere, the list is rebuilt before it is used.
 */
#include "resources/Map.h"

#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"

namespace talvon {

Map::~Map() { Release(); }

bool Map::Load(const host::GameFiles& files, const std::string& path) {
  Release();
  if (MapFile::Read(files, path) && HasUsableTiles()) {
    PrepareAnimation();
    if (PrepareImages()) return true;
  }
  Release();
  // A failed MapFile::Read keeps the old contents, whose images are already gone, so they are
  // dropped here.
  static_cast<MapFile&>(*this) = MapFile();
  return false;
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
    ImageHandle image = video_.CreateImage(tile.GetWidth(), tile.GetHeight(), tile.GetPixels());
    // The images made so far stay in images_, where Load's Release destroys them.
    if (!image) return false;
    images_.push_back(image);
  }
  return true;
}

// Finds the cells whose tile is animated, keeping every cell's countdown;
// a layer whose size changed since then starts them afresh from its tiles'
// delays.
void Map::FindAnimatedCells(const MapLayer& layer, LayerAnimation& animation) const {
  const std::vector<int32_t>& cells = layer.GetCells();
  // The width counts too: layers of 4 x 2 and 2 x 4 both have 8 cells, but index 2 is another cell
  // in each.
  const bool fresh = animation.countdowns.size() != cells.size() || animation.width != layer.GetWidth();
  if (fresh) {
    animation.countdowns.resize(cells.size());
    animation.width = layer.GetWidth();
  } else {
    // The list holds the running countdowns, so they go back to their cells before it is cleared.
    for (const AnimatedCell& cell : animation.animated) {
      animation.countdowns[static_cast<size_t>(cell.y) * layer.GetWidth() + cell.x] = cell.countdown;
    }
  }
  animation.animated.clear();
  size_t i = 0;
  for (int y = 0; y < layer.GetHeight(); ++y) {
    for (int x = 0; x < layer.GetWidth(); ++x, ++i) {
      const bool known = cells[i] >= 0 && static_cast<size_t>(cells[i]) < steps_.size();
      if (fresh) animation.countdowns[i] = known ? steps_[cells[i]].delay : 0;
      if (known && steps_[cells[i]].animated) animation.animated.push_back({x, y, animation.countdowns[i]});
    }
  }
  animation.revision = layer.GetRevision();
}

void Map::UpdateAnimation() {
  for (size_t i = 0; i < animations_.size(); ++i) Animate(*GetLayer(static_cast<int>(i)), animations_[i]);
}

// Cells are independent of each other, so the order of the list doesn't
// matter and a cell that stops animating is swapped out of it.
void Map::Animate(MapLayer& layer, LayerAnimation& animation) {
  if (layer.GetRevision() != animation.revision) FindAnimatedCells(layer, animation);
  std::vector<AnimatedCell>& list = animation.animated;
  for (size_t k = 0; k < list.size();) {
    AnimatedCell& cell = list[k];
    // A delay of 3 changes the tile on the third frame, a delay of 1 or 0 on every frame.
    if (--cell.countdown > 0) {
      ++k;
      continue;
    }
    // Both lookups stay in range: a listed cell holds an animated tile, and PrepareAnimation marks
    // a tile so only if its next tile exists.
    const int next_tile = steps_[layer.GetTile(cell.x, cell.y)].next_tile;
    const TileStep& next = steps_[next_tile];
    layer.SetTile(cell.x, cell.y, next_tile);
    cell.countdown = next.delay;
    if (next.animated) {
      ++k;
    } else {
      animation.countdowns[static_cast<size_t>(cell.y) * layer.GetWidth() + cell.x] = cell.countdown;
      // k stays put, so the cell moved in here still gets its turn this frame.
      cell = list.back();
      list.pop_back();
    }
  }
  // Our own changes are already in the list.
  animation.revision = layer.GetRevision();
}

void Map::Release() {
  animations_.clear();
  steps_.clear();
  for (ImageHandle image : images_) video_.DestroyImage(image);
  images_.clear();
}

}  // namespace talvon
