// Which of Tiled's settings a map may carry, and the checks both readers of
// Tiled's formats share. A setting that differs from its rule's value is a
// Tiled feature we don't support; one the rules don't name is ignored, as
// Tiled's formats ask of a reader, and noted.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/talvon-tool/TiledMap.h"

namespace talvon::tool {

struct AttributeRule {
  AttributeRule(const char* rule_name) : name(rule_name) {}  // any value
  AttributeRule(const char* rule_name, const char* only) : name(rule_name), value(only) {}
  std::string name;
  std::optional<std::string> value;  // the only value allowed, when set
};

// Throws TiledError naming the setting and where it is for a value the
// rules refuse; notes a setting they don't name.
void CheckSetting(const std::vector<AttributeRule>& rules, const std::string& name, const std::string& value,
                  const std::string& where, TiledNotices& notices);

// The rules of each element; extra lists the keys one format adds.
std::vector<AttributeRule> MapRules(std::vector<AttributeRule> extra = {});
std::vector<AttributeRule> TilesetRules(std::vector<AttributeRule> extra = {});
std::vector<AttributeRule> LayerRules(std::vector<AttributeRule> extra = {});
std::vector<AttributeRule> ObjectLayerRules(std::vector<AttributeRule> extra = {});
std::vector<AttributeRule> ImageLayerRules(std::vector<AttributeRule> extra = {});
std::vector<AttributeRule> ObjectRules(std::vector<AttributeRule> extra = {});

// "image layers (imagelayer)" and the like, for an element or layer type we refuse.
std::string DescribeElement(const std::string& name);

// Tiled's polygon points "x1,y1 x2,y2 ...", moved by (x, y).
std::vector<std::pair<double, double>> ParsePoints(const std::string& text, double x, double y,
                                                   const std::string& where);

// The map's size in tiles and its tile size must fit the engine's fields.
void CheckMapSize(const TiledMap& map);
// A layer of a fixed-size map must have the map's size, which the engine's
// 16-bit fields must hold.
void CheckLayerSize(int width, int height, const std::string& layer, const TiledMap& map);
// A chunk of an infinite map: a size Tiled writes, not too far out.
void CheckChunk(const TiledChunk& chunk, const std::string& layer);
// Adds the cells of one more chunk to the count of the map's, refusing more than a map file holds.
void CountCells(long long& cells, size_t more);
// All of the map's tile layers must fit in a map file; checked before any is decoded.
void CheckTileLayerCount(const TiledMap& map, size_t tile_layers);

}  // namespace talvon::tool
