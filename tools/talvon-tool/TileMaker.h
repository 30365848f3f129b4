// Makes the tiles of a Talvon map from what Tiled draws in a cell: a tile of
// one of the map's tilesets, flipped or rotated, through a layer's opacity
// and tint, moved by its tileset's and layer's offsets, and cut into pieces of
// the map's grid. Each look is made once, its animation frames with it, and
// the tiles that come out the same are one tile in the end.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "resources/Tileset.h"
#include "tools/talvon-tool/TiledMap.h"

namespace talvon::tool {

// Where a tile stands in a layer: the tile of a gid and its flip bits (or an
// image layer's picture), how its layer draws it and where its picture starts.
struct TileLook {
  int tileset = 0;               // -1 - n for the picture of the maker's image layer n
  int tile = 0;                  // the tile's id in its tileset
  uint32_t flips = 0;            // Tiled's horizontal, vertical and diagonal bits
  int look = 0;                  // which of the layer looks the maker has seen
  int shift_x = 0, shift_y = 0;  // the cell the picture starts in, from the draw's cell
  int left = 0, top = 0;         // pixels from that cell's top-left to the picture's, below a cell's size
};

// One grid-size piece of a drawn tile: the cell it lies in, from the draw's cell.
struct TilePiece {
  int cell_x = 0, cell_y = 0;
  int tile = 0;  // made tile
};

// A rectangle of cells, from the draw's cell, outside which nothing is made.
struct CellRect {
  long long x = 0, y = 0, width = 0, height = 0;
};

class TileMaker {
 public:
  TileMaker(const TiledMap& map, std::vector<std::string>& warnings);

  // The look of a gid in a layer's cell; throws naming `where` for a tile
  // that no tileset holds, or one that can't be drawn the same way.
  TileLook Find(uint32_t gid, const TiledLook& layer, const std::string& where);
  // The same for a tile object whose picture's top-left is `left`, `top`
  // map pixels from the top-left of cell (0, 0), before its tileset's offset.
  TileLook FindObject(uint32_t gid, const TiledLook& layer, long long left, long long top, const std::string& where);
  // An image layer's picture, at its offset from cell (0, 0).
  TileLook FindImage(const TiledLayer& layer);
  // The size of a look's picture, unturned.
  std::pair<int, int> SizeOf(const TileLook& look);
  // The grid-size pieces the look draws, fully transparent ones left out;
  // those of an image layer only within `within`.
  std::vector<TilePiece> Pieces(const TileLook& look, const CellRect& within);
  // A transparent tile, for the cells where nothing is drawn.
  int Empty();
  // The tiles made, each once, and for each made tile its index among them.
  std::vector<Tile> Finish(std::vector<int>& index_of_made);

 private:
  // A tile's picture and obstruction as its tileset holds them.
  struct Art {
    int width = 0, height = 0;
    std::vector<RGBA> pixels;
    std::vector<uint8_t> blocked;
    const TiledTile* data = nullptr;  // its animation, shapes and properties, when the tileset names any
  };
  using PieceKey = std::tuple<int, int, uint32_t, int, int, int, int, int, int>;

  const Art& ArtOf(int tileset, int tile, const std::string& where);
  Art ImageArt(const TiledLayer& layer);
  std::string NameOf(int tileset, int tile) const;
  TileLook Placed(uint32_t gid, const TiledLook& layer, long long left, long long top, bool from_cell,
                  const std::string& where);
  int LookIndex(const TiledLook& layer);
  const Image32& Picture(const std::string& path, const std::string& owner, bool keyed, RGBA key);
  int MakePiece(const TileLook& look, int frame, int cell_x, int cell_y, const std::string& where);
  bool Blank(const Tile& tile) const;
  void CountPixels();

  const TiledMap& map_;
  std::vector<std::string>& warnings_;
  std::vector<TiledLook> looks_;
  std::vector<const TiledLayer*> images_;  // the image layers found
  std::map<std::pair<int, int>, Art> arts_;
  std::map<std::string, Image32> pictures_;
  std::map<PieceKey, int> made_;
  std::vector<Tile> tiles_;
  long long pixels_made_ = 0;
  int empty_ = -1;
};

}  // namespace talvon::tool
