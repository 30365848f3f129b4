/*
 * Holds the settings accepted on each Tiled element and the checks on sizes, polygon points and
 * cell counts. The rule builders return a base list with the caller's extra keys appended;
 * CheckSetting takes such a list and one setting, and accepts it, throws a TiledError or passes
 * its name to the notices. The object and image layer lists are built on LayerRules, so a change
 * there reaches them too. The checks depend on order: CheckLayerSize and CheckTileLayerCount use
 * map dimensions that CheckMapSize must have bounded first, and CountCells keeps a total that its
 * caller carries from layer to layer.
 */
#include "tools/talvon-tool/TiledRules.h"

#include <cstdlib>
#include <sstream>

#include "tools/talvon-tool/CommandLine.h"

namespace talvon::tool {

namespace {

// At most 16 million cells a layer: far beyond any real map, small enough
// that a hostile size can't make us hold gigabytes.
constexpr long long kMaxLayerCells = 16LL << 20;
// The runtime reads map files of at most 64 MiB past the tileset, two bytes a cell.
constexpr long long kMaxMapCells = 32LL << 20;

// Appends to its own copy of the list. CheckSetting stops at the first rule with a matching name,
// so a base rule beats an extra one of the same name.
std::vector<AttributeRule> Join(std::vector<AttributeRule> rules, const std::vector<AttributeRule>& extra) {
  rules.insert(rules.end(), extra.begin(), extra.end());
  return rules;
}

// Numbers compare by value, so "1" and "1.0" (or JSON's 1) agree.
bool SameValue(const std::string& a, const std::string& b) {
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double number_a = std::strtod(a.c_str(), &end_a);
  const double number_b = std::strtod(b.c_str(), &end_b);
  // An end pointer resting on the terminator means the whole text was a number. Empty text passes
  // that test too and reads as 0, so without the empty() checks "" would equal "0".
  if (!a.empty() && !b.empty() && *end_a == '\0' && *end_b == '\0') return number_a == number_b;
  return a == b;
}

}  // namespace

void CheckSetting(const std::vector<AttributeRule>& rules, const std::string& name, const std::string& value,
                  const std::string& where, TiledNotices& notices) {
  for (const AttributeRule& rule : rules) {
    if (rule.name != name) continue;
    // A rule without a value accepts anything. With one, the comparison goes by number where it
    // can: a parallaxx of "1.0" satisfies the rule "1", and "0.5" throws.
    if (!rule.value || SameValue(*rule.value, value)) return;
    throw TiledError(where + ": " + Excerpt(name) + " '" + Excerpt(value) + "' is not supported (only '" + *rule.value +
                     "')");
  }
  // Reached when no rule has the name: such a setting is noted and reading goes on.
  notices.Unknown(name, where);
}

std::vector<AttributeRule> MapRules(std::vector<AttributeRule> extra) {
  return Join({"version",
               "tiledversion",
               "class",
               {"orientation", "orthogonal"},
               "renderorder",
               "compressionlevel",
               "width",
               "height",
               "tilewidth",
               "tileheight",
               "infinite",
               "backgroundcolor",
               {"parallaxoriginx", "0"},
               {"parallaxoriginy", "0"},
               "nextlayerid",
               "nextobjectid"},
              extra);
}

std::vector<AttributeRule> TilesetRules(std::vector<AttributeRule> extra) {
  return Join({"firstgid",
               "source",
               "version",
               "tiledversion",
               "name",
               "class",
               "tilewidth",
               "tileheight",
               "spacing",
               "margin",
               "tilecount",
               "columns",
               "objectalignment",
               {"tilerendersize", "tile"},
               "fillmode",
               "backgroundcolor"},
              extra);
}

std::vector<AttributeRule> LayerRules(std::vector<AttributeRule> extra) {
  return Join({"id",
               "name",
               "class",
               {"x", "0"},
               {"y", "0"},
               "width",
               "height",
               "opacity",
               "visible",
               "locked",
               "tintcolor",
               "offsetx",
               "offsety",
               {"parallaxx", "1"},
               {"parallaxy", "1"}},
              extra);
}

std::vector<AttributeRule> ObjectLayerRules(std::vector<AttributeRule> extra) {
  // The layer's own keys and the caller's extras are joined first, then handed to LayerRules as
  // its extras, so the limits on x, y and parallax hold here as well.
  return LayerRules(Join({"color", "draworder"}, extra));
}

std::vector<AttributeRule> ImageLayerRules(std::vector<AttributeRule> extra) {
  return LayerRules(Join({{"repeatx", "0"}, {"repeaty", "0"}}, extra));
}

std::vector<AttributeRule> ObjectRules(std::vector<AttributeRule> extra) {
  return Join({"id", "name", "type", "class", "x", "y", "width", "height", "rotation", "gid", "visible"}, extra);
}

// The result is a phrase to build a message around, as in "a polyline encloses nothing to block".
// A name not listed here comes out in the form "Tiled's <grid>".
std::string DescribeElement(const std::string& name) {
  if (name == "imagelayer") return "an image layer";
  if (name == "polyline") return "a polyline";
  if (name == "polygon") return "a polygon";
  if (name == "point") return "a point";
  if (name == "text") return "a text object";
  return "Tiled's <" + Excerpt(name) + ">";
}

// Splits the text at whitespace and each piece at its first comma. With (x, y) = (4, 2), "0,0 16,0
// 16,8" gives (4, 2), (20, 2) and (20, 10), so the results are no longer relative to the object.
std::vector<std::pair<double, double>> ParsePoints(const std::string& text, double x, double y,
                                                   const std::string& where) {
  std::vector<std::pair<double, double>> points;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) {
    const size_t comma = pair.find(',');
    char* end_x = nullptr;
    char* end_y = nullptr;
    const std::string text_x = pair.substr(0, comma);
    // Without a comma text_x takes the whole piece and text_y stays empty, which the test below
    // refuses. In "1,2,3" the y part is "2,3", where strtod stops at the second comma, so that is
    // refused too.
    const std::string text_y = comma == std::string::npos ? "" : pair.substr(comma + 1);
    const double px = std::strtod(text_x.c_str(), &end_x);
    const double py = std::strtod(text_y.c_str(), &end_y);
    if (text_x.empty() || text_y.empty() || *end_x || *end_y) throw TiledError(where + ": bad polygon points");
    points.emplace_back(px + x, py + y);
  }
  if (points.size() < 3) throw TiledError(where + ": a polygon needs at least three points");
  return points;
}

void CheckMapSize(const TiledMap& map) {
  // The product is taken in long long, since 65535 x 65535 doesn't fit a 32-bit int. Both limits
  // count: 4096 x 4096 is exactly the 16777216 cells allowed, while 65535 x 257 has sides in range
  // but 16842495 cells.
  if (map.width < 1 || map.height < 1 || map.width > 65535 || map.height > 65535 ||
      static_cast<long long>(map.width) * map.height > kMaxLayerCells) {
    throw TiledError("the map is " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                     " tiles; a Talvon map has 1 to 65535 tiles a side and at most " + std::to_string(kMaxLayerCells) +
                     " a layer");
  }
  if (map.tile_width < 1 || map.tile_height < 1 || map.tile_width > 65535 || map.tile_height > 65535) {
    throw TiledError("the map's tiles are " + std::to_string(map.tile_width) + " x " + std::to_string(map.tile_height) +
                     " pixels; they must be 1 to 65535 a side");
  }
}

void CheckLayerSize(int width, int height, const std::string& layer, const TiledMap& map) {
  // Equality is enough to bound the layer, because CheckMapSize has already bounded the map.
  if (width != map.width || height != map.height) {
    throw TiledError(Named("layer", layer) + " is " + std::to_string(width) + " x " + std::to_string(height) +
                     " tiles, the map " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                     "; every layer must have the map's size");
  }
}

void CheckChunk(const TiledChunk& chunk, const std::string& layer) {
  // With positions held to 2^30 either way, the far edge of a chunk, at most 1073741824 + 65535,
  // still fits a 32-bit int.
  const long long far = 1LL << 30;
  if (chunk.width < 1 || chunk.height < 1 || chunk.width > 65535 || chunk.height > 65535 || chunk.x < -far ||
      chunk.y < -far || chunk.x > far || chunk.y > far) {
    throw TiledError(Named("layer", layer) + ": a chunk of " + std::to_string(chunk.width) + " x " +
                     std::to_string(chunk.height) + " tiles at (" + std::to_string(chunk.x) + ", " +
                     std::to_string(chunk.y) + ") is not one Tiled writes");
  }
}

void CheckTileLayerCount(const TiledMap& map, size_t tile_layers) {
  // The limit is 33554432 cells, so two layers of 4096 x 4096 just fit and a third is refused.
  if (static_cast<long long>(map.width) * map.height * static_cast<long long>(tile_layers) > kMaxMapCells) {
    throw TiledError("the map's " + std::to_string(tile_layers) + " tile layers of " + std::to_string(map.width) +
                     " x " + std::to_string(map.height) + " tiles hold more than " + std::to_string(kMaxMapCells) +
                     " cells, the most a Talvon map file holds");
  }
}

// The total belongs to the caller, who passes the same variable for every layer of a map. Calling
// this before the cells are decoded lets an oversized map fail before that memory is spent.
void CountCells(long long& cells, size_t more) {
  cells += static_cast<long long>(more);
  if (cells > kMaxMapCells) {
    throw TiledError("the map's tile layers hold more than " + std::to_string(kMaxMapCells) +
                     " cells, the most a Talvon map file holds");
  }
}

}  // namespace talvon::tool
