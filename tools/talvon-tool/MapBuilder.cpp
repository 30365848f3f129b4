#include "tools/talvon-tool/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/SheetCells.h"
#include "tools/talvon-tool/TiledProperties.h"

namespace talvon::tool {

namespace {

constexpr uint32_t kFlipFlags = 0xF0000000u;  // Tiled's flip and rotation bits of a gid
constexpr int kDown = 4;

std::string TileName(int id) { return "tile " + std::to_string(id); }

void CheckTileset(const TiledTileset& tileset, const TiledMap& map) {
  const std::string where = Named("tileset", tileset.name);
  if (tileset.tile_width != map.tile_width || tileset.tile_height != map.tile_height) {
    throw TiledError(where + " has " + std::to_string(tileset.tile_width) + " x " + std::to_string(tileset.tile_height) +
                     " tiles, the map " + std::to_string(map.tile_width) + " x " + std::to_string(map.tile_height));
  }
  if (tileset.tile_count < 1 || tileset.tile_count > 65534) {
    throw TiledError(where + " has " + std::to_string(tileset.tile_count) + " tiles; a map holds 1 to 65534");
  }
  if (tileset.margin < 0 || tileset.spacing < 0 || tileset.columns < 0) {
    throw TiledError(where + ": negative margin, spacing or columns");
  }
}

// The tiles cut from the tileset's picture, left to right, top to bottom.
std::vector<Tile> CutTiles(const TiledTileset& tileset) {
  Image32 picture;
  std::string error;
  if (!LoadPicture(tileset.image, picture, error)) throw TiledError(Named("tileset", tileset.name) + ": " + error);
  const long long step_x = tileset.tile_width + tileset.spacing;
  const long long step_y = tileset.tile_height + tileset.spacing;
  const long long columns = tileset.columns > 0 ? tileset.columns
                                                : (picture.GetWidth() - 2LL * tileset.margin + tileset.spacing) / step_x;
  const long long rows = columns > 0 ? (tileset.tile_count + columns - 1) / columns : 0;
  if (columns < 1 || tileset.margin + columns * step_x - tileset.spacing > picture.GetWidth() ||
      tileset.margin + rows * step_y - tileset.spacing > picture.GetHeight()) {
    throw TiledError(Named("tileset", tileset.name) + ": its picture '" + Excerpt(tileset.image) + "' (" +
                     std::to_string(picture.GetWidth()) + " x " + std::to_string(picture.GetHeight()) +
                     " pixels) is too small for " + std::to_string(tileset.tile_count) + " tiles");
  }
  std::vector<Tile> tiles(tileset.tile_count);
  for (int i = 0; i < tileset.tile_count; ++i) {
    CopyCell(picture, static_cast<int>(tileset.margin + i % columns * step_x),
             static_cast<int>(tileset.margin + i / columns * step_y), tileset.tile_width, tileset.tile_height, tiles[i]);
    if (!tileset.has_transparent_color) continue;
    const RGBA key = tileset.transparent_color;
    RGBA* pixels = tiles[i].GetPixels();
    for (size_t p = 0; p < size_t(tileset.tile_width) * tileset.tile_height; ++p) {
      if (pixels[p].red == key.red && pixels[p].green == key.green && pixels[p].blue == key.blue) pixels[p].alpha = 0;
    }
  }
  return tiles;
}

bool InPolygon(const std::vector<std::pair<double, double>>& points, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const auto [xi, yi] = points[i];
    const auto [xj, yj] = points[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

bool InShape(const TiledShape& shape, double x, double y) {
  switch (shape.kind) {
    case TiledShape::kRectangle:
      return x >= shape.x && x < shape.x + shape.width && y >= shape.y && y < shape.y + shape.height;
    case TiledShape::kEllipse: {
      if (shape.width <= 0 || shape.height <= 0) return false;
      const double dx = (x - shape.x - shape.width / 2) / (shape.width / 2);
      const double dy = (y - shape.y - shape.height / 2) / (shape.height / 2);
      return dx * dx + dy * dy <= 1;
    }
    case TiledShape::kPolygon: return InPolygon(shape.points, x, y);
  }
  return false;
}

// A pixel is obstructed when its centre lies in a shape.
void Rasterise(const TiledShape& shape, Tile& tile) {
  for (int y = 0; y < tile.GetHeight(); ++y) {
    for (int x = 0; x < tile.GetWidth(); ++x) {
      if (InShape(shape, x + 0.5, y + 0.5)) tile.SetObstructed(x, y, true);
    }
  }
}

// Tiled animates the cell showing the tile that carries the animation; the
// engine's tiles each name their successor, so every tile of a cycle gets the
// next one and its delay. A tile can follow only one way.
void Animate(const TiledTile& tile, std::vector<Tile>& tiles, std::map<int, int>& owner, const std::string& where) {
  bool has_itself = false;
  for (size_t i = 0; i < tile.animation.size(); ++i) {
    const TiledFrame& frame = tile.animation[i];
    if (frame.tile_id < 0 || frame.tile_id >= static_cast<int>(tiles.size())) {
      throw TiledError(where + ": its animation shows " + TileName(frame.tile_id) + ", which the tileset lacks");
    }
    has_itself = has_itself || frame.tile_id == tile.id;
    const auto [at, added] = owner.emplace(frame.tile_id, tile.id);
    if (!added) {
      throw TiledError(where + ": its animation shows " + TileName(frame.tile_id) + ", which " +
                       (at->second == tile.id ? "it already shows" : "the animation of " + TileName(at->second) +
                                                                         " shows too") +
                       "; in Talvon a tile is followed by one tile only");
    }
    const int next = tile.animation[(i + 1) % tile.animation.size()].tile_id;
    tiles[frame.tile_id].SetAnimation(true, next, MillisecondsToFrames(frame.duration_ms));
  }
  if (!has_itself) {
    throw TiledError(where + ": its animation must show the tile itself, since Talvon starts the animation there");
  }
}

void ApplyTileData(const TiledTileset& tileset, std::vector<Tile>& tiles, BuildReport& report) {
  std::map<int, int> animation_owner;  // tile shown -> the tile whose animation shows it
  for (const TiledTile& tile : tileset.tiles) {
    const std::string where = TileName(tile.id) + " of " + Named("tileset", tileset.name);
    if (tile.id < 0 || tile.id >= static_cast<int>(tiles.size())) throw TiledError(where + " is not in the tileset");
    if (!tile.animation.empty()) Animate(tile, tiles, animation_owner, where);
    PropertyReader properties(tile.properties, where);
    if (properties.Bool("obstructed", false)) {
      for (int y = 0; y < tiles[tile.id].GetHeight(); ++y) {
        for (int x = 0; x < tiles[tile.id].GetWidth(); ++x) tiles[tile.id].SetObstructed(x, y, true);
      }
    }
    properties.CheckAllUsed();
    for (const TiledShape& shape : tile.shapes) Rasterise(shape, tiles[tile.id]);
    if (properties.Has("obstructed") || !tile.shapes.empty()) ++report.obstructed_tiles;
  }
  report.animated_tiles = static_cast<int>(animation_owner.size());
}

std::string CellName(const TiledLayer& layer, size_t index) {
  return Named("layer", layer.name) + ", cell (" + std::to_string(index % layer.width) + ", " +
         std::to_string(index / layer.width) + ")";
}

MapLayer BuildLayer(const TiledLayer& tiled, const TiledTileset& tileset, int empty_tile) {
  std::vector<int32_t> cells(tiled.gids.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const uint32_t gid = tiled.gids[i];
    if (gid & kFlipFlags) throw TiledError(CellName(tiled, i) + ": flipped or rotated tiles are not supported");
    if (gid == 0) {
      cells[i] = empty_tile;
    } else if (gid < tileset.first_gid || gid - tileset.first_gid >= static_cast<uint32_t>(tileset.tile_count)) {
      throw TiledError(CellName(tiled, i) + ": tile number " + std::to_string(gid) + " is not in the tileset");
    } else {
      cells[i] = static_cast<int32_t>(gid - tileset.first_gid);
    }
  }
  MapLayer layer;
  layer.SetName(tiled.name);
  layer.Assign(tiled.width, tiled.height, std::move(cells));
  return layer;
}

bool HasEmptyCell(const TiledMap& tiled) {
  for (const TiledLayer& layer : tiled.layers) {
    for (uint32_t gid : layer.gids) {
      if (gid == 0) return true;
    }
  }
  return false;
}

// The entity's place: a point's own, else the centre of the object's box.
void Place(const TiledObject& object, int layer, MapEntity& entity) {
  const double x = object.point ? object.x : object.x + object.width / 2;
  const double y = object.point ? object.y : object.y + object.height / 2;
  if (x < 0 || y < 0 || x > 65535 || y > 65535) {
    throw TiledError(object.where + ": its place (" + std::to_string(x) + ", " + std::to_string(y) +
                     ") is outside 0 to 65535 pixels");
  }
  entity.x = static_cast<int32_t>(std::floor(x));
  entity.y = static_cast<int32_t>(std::floor(y));
  entity.layer = layer;
}

std::string Required(PropertyReader& properties, const std::string& name, const TiledObject& object) {
  if (!properties.Has(name)) {
    throw TiledError(object.where + ": a " + object.type + " needs the property '" + name + "'");
  }
  return properties.String(name);
}

MapEntityPtr MakeEntity(const TiledObject& object) {
  PropertyReader properties(object.properties, object.where);
  MapEntityPtr entity;
  if (object.type == "warp") {
    auto* warp = new WarpEntity;
    entity.reset(warp);
    warp->destination_map = Required(properties, "map", object);
    warp->fade_duration = properties.Int("fade", 0, 65535, 0);
  } else if (object.type == "person") {
    auto* person = new PersonEntity;
    entity.reset(person);
    person->spriteset = Required(properties, "spriteset", object);
    person->direction = properties.Direction("direction", kDown);
  } else if (object.type == "trigger") {
    auto* trigger = new TriggerEntity;
    entity.reset(trigger);
    trigger->function = Required(properties, "function", object);
  } else if (object.type == "doodad") {
    auto* doodad = new DoodadEntity;
    entity.reset(doodad);
    doodad->spriteset = Required(properties, "spriteset", object);
    doodad->function = properties.String("function");
    doodad->obstructive = properties.Bool("obstructive", false);
    doodad->activation = properties.Int("activation", 0, 255, 0);
  } else {
    throw TiledError(object.where + ": its type is '" + Excerpt(object.type) +
                     "'; an object must be a warp, person, trigger or doodad");
  }
  properties.CheckAllUsed();
  return entity;
}

void ApplyMapProperties(const TiledMap& tiled, MapContents& map) {
  PropertyReader properties(tiled.properties, "the map's properties");
  map.music = properties.String("music");
  map.script = properties.String("script");
  map.start_x = properties.Int("start_x", 0, 65535, std::min(tiled.width * tiled.tile_width / 2, 65535));
  map.start_y = properties.Int("start_y", 0, 65535, std::min(tiled.height * tiled.tile_height / 2, 65535));
  const int layer_count = static_cast<int>(map.layers.size());
  map.start_layer = properties.Int("start_layer", 0, 255, 0);
  if (map.start_layer >= layer_count) {
    throw TiledError("the map's properties: start_layer " + std::to_string(map.start_layer) + " is not one of its " +
                     std::to_string(layer_count) + " tile layers (they count from 0)");
  }
  map.start_direction = properties.Direction("start_direction", kDown);
  properties.CheckAllUsed();
}

void BuildLayersAndEntities(const TiledMap& tiled, int empty_tile, MapContents& map) {
  for (const TiledLayer& layer : tiled.layers) {
    if (!layer.is_objects) {
      map.layers.push_back(BuildLayer(layer, tiled.tileset, empty_tile));
      continue;
    }
    // Objects stand on the tile layer below their object layer.
    const int on_layer = std::max(static_cast<int>(map.layers.size()) - 1, 0);
    for (const TiledObject& object : layer.objects) {
      MapEntityPtr entity = MakeEntity(object);
      Place(object, on_layer, *entity);
      map.entities.push_back(std::move(entity));
    }
  }
  if (map.layers.empty()) throw TiledError("the map has no tile layer");
  if (map.layers.size() > 255) throw TiledError("the map has " + std::to_string(map.layers.size()) +
                                                " tile layers; a Talvon map holds at most 255");
  if (map.entities.size() > 65535) throw TiledError("the map has more than 65535 objects");
}

}  // namespace

int MillisecondsToFrames(long long milliseconds) {
  const long long frames = (milliseconds * 60 + 500) / 1000;
  return static_cast<int>(std::clamp(frames, 1LL, 65535LL));
}

MapContents BuildMap(const TiledMap& tiled, BuildReport& report) {
  CheckTileset(tiled.tileset, tiled);
  MapContents map;
  map.tile_width = tiled.tile_width;
  map.tile_height = tiled.tile_height;
  map.tiles = CutTiles(tiled.tileset);
  ApplyTileData(tiled.tileset, map.tiles, report);
  report.added_empty_tile = HasEmptyCell(tiled);
  const int empty_tile = static_cast<int>(map.tiles.size());
  if (report.added_empty_tile) {
    Tile& empty = map.tiles.emplace_back();
    empty.Assign(tiled.tile_width, tiled.tile_height,
                 std::vector<RGBA>(size_t(tiled.tile_width) * tiled.tile_height, RGBA{0, 0, 0, 0}));
  }
  BuildLayersAndEntities(tiled, empty_tile, map);
  ApplyMapProperties(tiled, map);
  return map;
}

}  // namespace talvon::tool
