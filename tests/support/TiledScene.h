// Tiled maps made by the tests: a scene of tilesets and layers that is
// written as a Tiled map (TMX, with its pictures and .tsx files) and painted
// as Tiled paints it, by a renderer of the tests' own, so that a converted
// map can be compared with what its maker saw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon::test {

// Tiled's flag bits of a gid.
constexpr uint32_t kFlipX = 0x80000000u;
constexpr uint32_t kFlipY = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;

struct SceneTile {
  int width = 16, height = 16;
  std::vector<RGBA> pixels;  // width x height, row by row
};

struct SceneTileset {
  std::string name;
  bool collection = false;  // each tile a picture of its own, else one picture of same-size tiles
  bool external = false;    // in NAME.tsx beside the map
  int margin = 0, spacing = 0;
  int offset_x = 0, offset_y = 0;  // Tiled's tile offset
  std::vector<SceneTile> tiles;
};

struct SceneGroup {
  std::string name;
  int parent = -1;  // the group holding it, or -1
  bool visible = true;
  double opacity = 1;
  std::string tint;  // "#aarrggbb" or "#rrggbb"; empty: none
  int offset_x = 0, offset_y = 0;
};

// A tile placed as an object, at (x, y): its bottom-left corner, as Tiled
// places tile objects of an orthogonal map.
struct SceneTileObject {
  uint32_t gid = 0;
  int x = 0, y = 0;
};

struct SceneLayer {
  std::string name;
  enum Kind { kTiles, kImage, kObjects };
  Kind kind = kTiles;
  SceneTile picture;                          // an image layer's, drawn from its offset
  std::vector<SceneTileObject> tile_objects;  // an object layer's
  int group = -1;
  bool visible = true;
  double opacity = 1;
  std::string tint;
  int offset_x = 0, offset_y = 0;
  int x = 0, y = 0;  // an infinite map's layer: its cells' top-left
  int width = 0, height = 0;
  std::vector<uint32_t> gids;  // width x height
};

struct Scene {
  int width = 10, height = 8;  // cells; an infinite map's layers say their own
  int tile_width = 16, tile_height = 16;
  bool infinite = false;
  std::vector<SceneTileset> tilesets;
  std::vector<SceneGroup> groups;
  std::vector<SceneLayer> layers;  // bottom first; a group's layers follow one another
  std::string objects;             // <object> elements of an object layer above them all
};

// A tile of distinct colours: every pixel differs from its neighbours, and
// `alpha` is the alpha of its pixels (some pixels of a translucent tile are
// clear).
SceneTile PatternTile(int seed, int width, int height, uint8_t alpha = 255);

// The gid of tile `tile` of tileset `tileset`, with flag bits.
uint32_t Gid(const Scene& scene, int tileset, int tile, uint32_t flags = 0);

// A layer of the scene's size filled with gid (0: empty).
SceneLayer FilledLayer(const Scene& scene, const std::string& name, uint32_t gid);

// Writes NAME.tmx, its pictures and external tilesets into dir; returns the map's path.
std::string WriteScene(const Scene& scene, const std::string& dir, const std::string& name);

struct Painting {
  int cell_x = 0, cell_y = 0;  // the cell at the picture's top-left
  int width = 0, height = 0;   // pixels
  std::vector<RGBA> pixels;    // on opaque black
};

// The scene as Tiled paints it: the map's rectangle, or an infinite map's
// cells that show anything.
Painting PaintScene(const Scene& scene);

}  // namespace talvon::test
