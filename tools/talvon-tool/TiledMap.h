// A Tiled map as the map command uses it, whichever of Tiled's formats (TMX
// or JSON) it was read from. The readers flatten group layers and leave out
// hidden ones; they refuse every Tiled feature that can't be drawn the same
// way, naming the feature and the object, and list what Talvon has no use for
// as warnings, so nothing is dropped without a word.
#pragma once

#include <cstdint>
#include <set>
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

// What the readers tell besides refusing a map: what they leave out
// (warnings), and settings Tiled writes that they don't know (notes), which
// Tiled's formats say a reader ignores; each setting is noted once.
struct TiledNotices {
  std::vector<std::string> warnings;
  std::vector<std::string> notes;
  std::set<std::string> noted;  // the names of the settings noted so far
  // Notes the setting `name` met at `where`, the first time it is met.
  void Unknown(const std::string& name, const std::string& where);
};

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
  // A tile of a collection: its own picture, or the part of it from (x, y)
  // of width x height pixels (0: the whole picture).
  std::string image;
  int x = 0, y = 0, width = 0, height = 0;
};

struct TiledTileset {
  std::string name;
  int64_t first_gid = 1;
  int tile_width = 0, tile_height = 0;
  int tile_count = 0;
  int columns = 0;
  int margin = 0, spacing = 0;
  int offset_x = 0, offset_y = 0;  // where its tiles are drawn, from a cell's bottom-left
  std::string alignment;           // where a tile object's x, y is; Tiled's objectalignment
  std::string image;               // path of the picture, as found from the current directory; empty for a collection
  std::string file;                // the .tsx or .tsj it was read from, likewise; empty for one written inside the map
  bool has_transparent_color = false;
  RGBA transparent_color{};
  std::vector<TiledTile> tiles;
};

// How a layer is drawn: through its own opacity and tint and those of the
// groups around it, shifted by their offsets together.
struct TiledLook {
  double opacity = 1;
  double tint[4] = {1, 1, 1, 1};      // red, green, blue and alpha are multiplied by these
  double offset_x = 0, offset_y = 0;  // pixels
};

// A rectangle of a tile layer's cells: the whole layer of a fixed-size map,
// or one chunk of an infinite one.
struct TiledChunk {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint32_t> gids;  // width x height, row by row
};

struct TiledObject {
  std::string where;                           // "object 'chest' (id 3) in layer 'things'", for messages
  std::string type;                            // Tiled's "type", or "class" since Tiled 1.9
  double x = 0, y = 0, width = 0, height = 0;  // as Tiled gives them, in map pixels
  double rotation = 0;                         // degrees clockwise about (x, y)
  bool point = false;
  bool hidden = false;  // hidden in Tiled, which draws nothing of it
  uint32_t gid = 0;     // a tile object's tile, placed by its tileset's alignment
  std::string shape;    // "a polygon", "a polyline", "a text object": a region Talvon has no use for
  TiledProperties properties;
};

// Tiled's flip and rotation bits, the top four of a gid.
constexpr uint32_t kGidFlags = 0xF0000000u;

// The template (.tx or .tj) an object names, beyond the object it holds: a
// tile object's gid there counts in the template's own tileset.
struct TiledTemplate {
  std::string source;  // as the object names it
  std::string file;    // as found from the current directory
  int64_t tileset_first_gid = 1;
  std::string tileset_source;  // as the template names it, beside the template; empty when it names none
};

struct TiledLayer {
  bool is_objects = false;
  bool is_image = false;
  std::string name;
  // An image layer's picture, as found from the current directory, drawn
  // with its top-left at the look's offset; empty for other layers.
  std::string image;
  bool has_transparent_color = false;
  RGBA transparent_color{};
  TiledLook look;
  std::vector<TiledChunk> chunks;  // tile layers
  std::vector<TiledObject> objects;
};

struct TiledMap {
  std::string path;  // as given, for messages
  int width = 0, height = 0;
  bool infinite = false;  // then the layers' chunks say where the map is
  int tile_width = 0, tile_height = 0;
  TiledProperties properties;
  std::vector<TiledTileset> tilesets;  // by first gid, as Tiled lists them
  std::vector<TiledLayer> layers;      // the visible ones in Tiled's order, bottom first, groups flattened
  TiledNotices notices;
};

// The tileset of `map` holding gid `id` (flags cleared), and the tile's id in
// it; null when none does.
const TiledTileset* TilesetOfGid(const TiledMap& map, uint32_t id, uint32_t& tile);

// Read a .tmx (XML) or a Tiled .json map, with its external tileset if it
// names one; throw TiledError for anything they can't hold.
TiledMap ReadTmx(const std::string& path);
TiledMap ReadTiledJson(const std::string& path);
// The tileset files those name: .tsx (XML) or .tsj/.json.
void ReadTsx(const std::string& path, TiledTileset& tileset, TiledNotices& notices);
void ReadTsj(const std::string& path, TiledTileset& tileset, TiledNotices& notices);
// Reads the tileset file `source` that tileset number `index` of `map` names,
// the message of a file that can't be read naming both.
void ReadExternalTileset(const std::string& source, size_t index, TiledMap& map, TiledTileset& tileset);

// The template `source` of `object` (an object of `map`, as messages name
// it), found beside the map; refused when it can't be read.
TiledTemplate OpenTemplate(const std::string& source, const std::string& object, const TiledMap& map);
// The map's gid of the tile `gid` of a template's tile object: the same tile
// of the map's tileset read from the template's tileset file, flags kept.
// 0 stays 0; a tile of a tileset the map lacks is refused.
uint32_t MapGid(const TiledTemplate& from, uint32_t gid, const std::string& object, const TiledMap& map);
// An object's own properties, then those of its template it doesn't replace.
TiledProperties WithTemplateProperties(TiledProperties own, const TiledProperties& from_template);

// A group's or layer's own look, within the look of what holds it.
TiledLook Within(const TiledLook& outer, double opacity, RGBA tint, double offset_x, double offset_y);

// Groups nest at most this deep, far beyond what a map maker builds.
constexpr int kMaxGroupDepth = 32;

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

// "object 'door' (id 3) in layer 'things'": an object as messages name it,
// by what it has of a name and an id; `index` counts it in its layer from 1.
std::string ObjectWhere(const std::string& name, const std::string& id, size_t index, const std::string& layer);

// "layer 'ground'": a part of the map as messages name it, the name cut to
// an excerpt.
std::string Named(const char* kind, const std::string& name);

// Tiled's colours: "#rrggbb" or "#aarrggbb" (the "#" optional).
RGBA ParseTiledColor(const std::string& text, const std::string& where);

}  // namespace talvon::tool
