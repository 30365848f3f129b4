// The equally sized tiles a map's layers are built from. Each tile carries,
// beside its picture, its animation link and a per-pixel obstruction map.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/ByteReader.h"
#include "resources/Image32.h"

namespace talvon {

class Tile : public Image32 {
 public:
  Tile();  // 16 x 16 opaque black, not animated, free everywhere

  bool IsAnimated() const { return animated_; }
  int GetNextTile() const { return next_tile_; }
  int GetDelay() const { return delay_; }
  uint8_t GetFlag() const { return flag_; }
  void SetAnimation(bool animated, int next_tile, int delay);
  void SetFlag(uint8_t flag) { flag_ = flag; }

  // Cells outside the tile are free and can't be set.
  bool IsObstructed(int x, int y) const {
    return InTile(x, y) && obstruction_[static_cast<size_t>(y) * GetWidth() + x] != 0;
  }
  void SetObstructed(int x, int y, bool obstructed) {
    if (InTile(x, y)) obstruction_[static_cast<size_t>(y) * GetWidth() + x] = obstructed ? 1 : 0;
  }

 protected:
  // Keeps the obstruction map the size of the picture: the overlap is kept,
  // new cells are free.
  void OnResize(int old_width, int old_height) override;

 private:
  bool InTile(int x, int y) const { return x >= 0 && x < GetWidth() && y >= 0 && y < GetHeight(); }

  bool animated_ = false;
  int next_tile_ = 0;
  int delay_ = 0;
  uint8_t flag_ = 0;
  std::vector<uint8_t> obstruction_;
};

class Tileset {
 public:
  // Reads one ".rts" block at the reader's position and leaves the position
  // right after it. All or nothing: on any failure (wrong header, a block
  // that ends early) the tileset and the position are unchanged.
  bool Read(host::ByteReader& reader);

  // Releases the tiles; the tile size stays.
  void Clear() { tiles_.clear(); }

  int GetTileWidth() const { return tile_width_; }
  int GetTileHeight() const { return tile_height_; }
  int GetTileCount() const { return static_cast<int>(tiles_.size()); }
  // Null outside 0 .. tile count - 1.
  const Tile* GetTile(int index) const { return IsTile(index) ? &tiles_[index] : nullptr; }
  bool IsTile(int index) const { return index >= 0 && index < GetTileCount(); }

 private:
  int tile_width_ = 16;
  int tile_height_ = 16;
  std::vector<Tile> tiles_;
};

}  // namespace talvon
