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

// Where a tile stands in a layer: the tile of a gid and its flip bits, how
// its layer draws it and how far from the cell's top-left its picture starts.
struct TileLook {
  int tileset = 0;
  int tile = 0;          // the tile's id in its tileset
  uint32_t flips = 0;    // Tiled's horizontal, vertical and diagonal bits
  int look = 0;          // which of the layer looks the maker has seen
  int left = 0, top = 0; // pixels from the cell's top-left corner to the drawn picture's
};

// One grid-size piece of a drawn tile: the cell it lies in, from the anchor cell.
struct TilePiece {
  int cell_x = 0, cell_y = 0;
  int tile = 0;  // made tile
};

class TileMaker {
 public:
  TileMaker(const TiledMap& map, std::vector<std::string>& warnings);

  // The look of a gid in a layer; throws naming `where` for a tile that no
  // tileset holds, or one that can't be drawn the same way.
  TileLook Find(uint32_t gid, const TiledLook& layer, const std::string& where);
  // The grid-size pieces the look draws, fully transparent ones left out.
  std::vector<TilePiece> Pieces(const TileLook& look);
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
  const Image32& Picture(const std::string& path, const TiledTileset& tileset);
  int MakePiece(const TileLook& look, int frame, int cell_x, int cell_y, const std::string& where);
  bool Blank(const Tile& tile) const;

  const TiledMap& map_;
  std::vector<std::string>& warnings_;
  std::vector<TiledLook> looks_;
  std::map<std::pair<int, int>, Art> arts_;
  std::map<std::string, Image32> pictures_;
  std::map<PieceKey, int> made_;
  std::vector<Tile> tiles_;
  int empty_ = -1;
};

}  // namespace talvon::tool
