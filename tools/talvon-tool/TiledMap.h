// A Tiled map as the map command uses it, whichever of Tiled's formats (TMX
// or JSON) it was read from. The readers refuse every Tiled feature that has
// no place in it, naming the feature and the object, so nothing is dropped
// without a word.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon::tool {

// Why a Tiled map can't be converted; thrown inside the map command only.
struct TiledError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TiledProperty {
  std::string name;
  std::string type;   // Tiled's: string, int, float, bool, color, file, ...
  std::string value;  // as text: "true", "12", "town.ogg"
};
using TiledProperties = std::vector<TiledProperty>;

// A collision shape of a tile, in the tile's pixels.
struct TiledShape {
  enum Kind { kRectangle, kEllipse, kPolygon };
  Kind kind = kRectangle;
  double x = 0, y = 0, width = 0, height = 0;
  std::vector<std::pair<double, double>> points;  // polygon corners, already offset by x, y
};

struct TiledFrame {
  int tile_id = 0;
  int duration_ms = 0;
};

struct TiledTile {
  int id = 0;
  std::vector<TiledFrame> animation;
  std::vector<TiledShape> shapes;
  TiledProperties properties;
};

struct TiledTileset {
  std::string name;
  int64_t first_gid = 1;
  int tile_width = 0, tile_height = 0;
  int tile_count = 0;
  int columns = 0;
  int margin = 0, spacing = 0;
  std::string image;  // path of the picture, as found from the current directory
  bool has_transparent_color = false;
  RGBA transparent_color{};
  std::vector<TiledTile> tiles;
};

struct TiledObject {
  std::string where;  // "object 'chest' (id 3) in layer 'things'", for messages
  std::string type;   // Tiled's "type", or "class" since Tiled 1.9
  double x = 0, y = 0, width = 0, height = 0;  // the object's box in map pixels
  bool point = false;
  TiledProperties properties;
};

struct TiledLayer {
  bool is_objects = false;
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> gids;  // tile layers: width x height, row by row
  std::vector<TiledObject> objects;
};

struct TiledMap {
  int width = 0, height = 0;
  int tile_width = 0, tile_height = 0;
  TiledProperties properties;
  TiledTileset tileset;
  std::vector<TiledLayer> layers;  // in Tiled's order, bottom first
};

// Read a .tmx (XML) or a Tiled .json map, with its external tileset if it
// names one; throw TiledError for anything they can't hold.
TiledMap ReadTmx(const std::string& path);
TiledMap ReadTiledJson(const std::string& path);
// The tileset files those name: .tsx (XML) or .tsj/.json.
void ReadTsx(const std::string& path, TiledTileset& tileset);
void ReadTsj(const std::string& path, TiledTileset& tileset);

// The directory part of a path with its slash ("maps/" of "maps/a.tmx"), or "".
std::string DirectoryOf(const std::string& path);
// Joins a path relative to a file's directory, leaving absolute ones alone.
std::string Beside(const std::string& file, const std::string& relative);

// Tile layer data: "csv" text, or "base64" bytes that may be "zlib" or "gzip"
// compressed, holding cell_count little-endian 32-bit gids. Data holding more
// is refused as soon as decoding gets past cell_count.
std::vector<uint32_t> DecodeLayerData(const std::string& data, const std::string& encoding,
                                      const std::string& compression, size_t cell_count, const std::string& layer);

// "its data holds 5 cells, not 6": where is the layer; past cell_count the
// message says only that there are more, since decoding stops there.
TiledError CellCountError(const std::string& where, size_t cells_found, size_t cell_count);

// "layer 'ground'": a part of the map as messages name it, the name cut to
// an excerpt.
std::string Named(const char* kind, const std::string& name);

// Tiled's colours: "#rrggbb" or "#aarrggbb" (the "#" optional).
RGBA ParseTiledColor(const std::string& text, const std::string& where);

}  // namespace talvon::tool
