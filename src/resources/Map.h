// A map as the map engine runs it: the file's contents plus one driver image
// per tile and the countdowns of the tile animation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/VideoDriver.h"
#include "resources/MapFile.h"

namespace talvon {

class Map : public MapFile {
 public:
  // Tile images are the driver's.
  explicit Map(const VideoDriver& video) : video_(video) {}
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // Reads the file and makes the tile images and countdowns. A failure
  // (unreadable file, no tiles, tiles of no size, a layer too wide or high
  // for pixel coordinates, an image the driver can't make) leaves an empty
  // map without images.
  bool Load(const host::GameFiles& files, const std::string& path);

  // One frame of tile animation. Cells holding no tile of the tileset are
  // never animated, nor is a tile whose next tile lies outside the tileset.
  void UpdateAnimation();

  // Null for an index outside the tileset: such cells draw as nothing.
  ImageHandle GetTileImage(int index) const {
    return index >= 0 && static_cast<size_t>(index) < images_.size() ? images_[index] : nullptr;
  }

 private:
  // Reading the file alone would leave the images stale: Load does both.
  using MapFile::Read;

  // A tile's animation link, checked against the tileset once per load.
  struct TileStep {
    bool animated = false;  // and its next tile exists
    int next_tile = 0;
    int delay = 0;
  };
  // A cell whose tile is animated, with its countdown. The animated cells
  // are kept apart so a frame touches only them, in one sequential pass.
  struct AnimatedCell {
    int32_t x;
    int32_t y;
    int32_t countdown;
  };
  struct LayerAnimation {
    std::vector<int32_t> countdowns;  // one per cell; stale for the cells in `animated`
    std::vector<AnimatedCell> animated;
    int width = 0;          // of the layer when the countdowns were made
    uint64_t revision = 0;  // of the layer's cells when `animated` was made
  };

  void PrepareAnimation();
  bool PrepareImages();
  void FindAnimatedCells(const MapLayer& layer, LayerAnimation& animation) const;
  void Animate(MapLayer& layer, LayerAnimation& animation);
  void Release();

  std::vector<TileStep> steps_;
  std::vector<LayerAnimation> animations_;  // one per layer
  const VideoDriver& video_;
  std::vector<ImageHandle> images_;  // one per tile
};

}  // namespace talvon
