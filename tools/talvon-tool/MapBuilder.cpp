#include "tools/talvon-tool/MapBuilder.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/TileMaker.h"
#include "tools/talvon-tool/TiledProperties.h"
#include "tools/talvon-tool/TiledRules.h"

namespace talvon::tool {

namespace {

// The direction a person or the party faces when the map doesn't give one.
constexpr int kDown = 4;
constexpr int kNothing = -1;  // a cell of a layer that no piece covers

// The rectangle of Tiled's cells that the map holds.
struct Bounds {
  // x and y can be negative for an infinite map. They are subtracted from every position, so with
  // x = -3 Tiled's column -3 becomes the map's column 0.
  int x = 0, y = 0, width = 0, height = 0;
};

// A picture a layer draws: the pieces of set `set` of its layer's work, from cell (x, y).
struct Draw {
  int x = 0, y = 0;
  int set = 0;
};

// One layer of Tiled on its way to the map, of tiles, of an image or of the
// tile objects of an object layer: what it draws, in Tiled's order, and
// where it ended up.
struct LayerWork {
  const TiledLayer* layer = nullptr;
  bool tile_layer = true;  // one of Tiled's tile layers, which start_layer counts and objects stand on
  std::vector<Draw> draws;
  std::vector<std::vector<TilePiece>> sets;  // the pieces of each look drawn, from its draw's cell
  std::vector<std::vector<int32_t>> levels;  // the layer itself, then the extra layers above it
  int first_output = 0;                      // the map's index of levels[0]
};

std::string CellName(const TiledLayer& layer, long long x, long long y) {
  return Named("layer", layer.name) + ", cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The cells a fixed-size map holds, within which image layers are cut; an
// infinite map holds what its layers draw.
CellRect Drawable(const TiledMap& tiled) {
  if (!tiled.infinite) return CellRect{0, 0, tiled.width, tiled.height};
  const long long far = 1LL << 40;
  return CellRect{-far, -far, 2 * far, 2 * far};
}

// Tiled draws right-down: row by row from the top, each from the left; the
// pieces of each gid are made once.
void DrawTiles(LayerWork& work, TileMaker& maker) {
  struct Cell {
    int x, y;
    uint32_t gid;
  };
  std::vector<Cell> cells;
  for (const TiledChunk& chunk : work.layer->chunks) {
    for (size_t i = 0; i < chunk.gids.size(); ++i) {
      if (chunk.gids[i] == 0) continue;
      cells.push_back(
          {chunk.x + static_cast<int>(i % chunk.width), chunk.y + static_cast<int>(i / chunk.width), chunk.gids[i]});
    }
  }
  if (work.layer->chunks.size() > 1) {
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  }
  std::unordered_map<uint32_t, int> set_of;
  for (const Cell& cell : cells) {
    auto [at, added] = set_of.emplace(cell.gid, static_cast<int>(work.sets.size()));
    if (added) {
      const TileLook look = maker.Find(cell.gid, work.layer->look, CellName(*work.layer, cell.x, cell.y));
      work.sets.push_back(maker.Pieces(look, CellRect{}));
    }
    work.draws.push_back({cell.x, cell.y, at->second});
  }
}

void DrawImage(LayerWork& work, const TiledMap& tiled, TileMaker& maker) {
  work.sets.push_back(maker.Pieces(maker.FindImage(*work.layer), Drawable(tiled)));
  work.draws.push_back({0, 0, 0});
}

// Persons and doodads show their spritesets; every other tile object shows
// its tile, as Tiled draws it.
bool DrawsItsTile(const TiledObject& object) {
  return object.gid && !object.hidden && object.type != "person" && object.type != "doodad";
}

// A tile object's x, y is a point of its box its tileset's alignment names;
// every other object's is the box's top-left corner.
void AlignTileObject(const TiledMap& tiled, const TiledObject& object, double& x, double& y) {
  uint32_t tile = 0;
  const TiledTileset* tileset = TilesetOfGid(tiled, object.gid & ~kGidFlags, tile);
  const std::string alignment = tileset ? tileset->alignment : "";
  static const struct {
    const char* name;
    double x, y;
  } kAlignments[] = {{"", 0, 1},           {"unspecified", 0, 1}, {"bottomleft", 0, 1},
                     {"bottom", 0.5, 1},   {"bottomright", 1, 1}, {"left", 0, 0.5},
                     {"center", 0.5, 0.5}, {"right", 1, 0.5},     {"topleft", 0, 0},
                     {"top", 0.5, 0},      {"topright", 1, 0}};
  for (const auto& known : kAlignments) {
    if (alignment != known.name) continue;
    x -= known.x * object.width;
    y -= known.y * object.height;
    return;
  }
  throw TiledError(object.where + ": its tileset's object alignment '" + Excerpt(alignment) + "' is not one Tiled has");
}

// The tile objects of an object layer, each drawn at its box's top-left,
// rounded to a pixel; a turned or resized one is left out with a warning.
void DrawTileObjects(LayerWork& work, const TiledMap& tiled, TileMaker& maker, std::vector<std::string>& warnings) {
  std::map<std::tuple<uint32_t, int, int, int, int>, int> set_of;  // by gid and place in the cell
  for (const TiledObject& object : work.layer->objects) {
    if (!DrawsItsTile(object)) continue;
    double x = object.x, y = object.y;
    AlignTileObject(tiled, object, x, y);
    if (!(std::fabs(x) <= 1e9 && std::fabs(y) <= 1e9)) throw TiledError(object.where + ": its place is out of reach");
    TileLook look = maker.FindObject(object.gid, work.layer->look, std::llround(x), std::llround(y), object.where);
    const auto [width, height] = maker.SizeOf(look);
    if (object.rotation != 0 || (object.width != 0 && object.width != width) ||
        (object.height != 0 && object.height != height)) {
      warnings.push_back(object.where + ": a tile object turned or drawn at another size than its tile's " +
                         std::to_string(width) + " x " + std::to_string(height) + " is not drawn; left out");
      continue;
    }
    const Draw draw{look.shift_x, look.shift_y, 0};
    look.shift_x = look.shift_y = 0;
    auto [at, added] = set_of.emplace(std::tuple{object.gid, look.left, look.top, look.look, look.tileset},
                                      static_cast<int>(work.sets.size()));
    if (added) work.sets.push_back(maker.Pieces(look, CellRect{}));
    work.draws.push_back({draw.x, draw.y, at->second});
  }
}

// The works of the map's layers in Tiled's order; an object layer has one
// when it holds tile objects to draw.
std::vector<LayerWork> DrawLayers(const TiledMap& tiled, TileMaker& maker, std::vector<std::string>& warnings) {
  std::vector<LayerWork> works;
  for (const TiledLayer& layer : tiled.layers) {
    const bool objects = layer.is_objects && std::any_of(layer.objects.begin(), layer.objects.end(), DrawsItsTile);
    if ((layer.is_objects && !objects) || (layer.is_image && layer.image.empty())) continue;
    LayerWork& work = works.emplace_back();
    work.layer = &layer;
    work.tile_layer = !layer.is_objects && !layer.is_image;
    if (objects) {
      DrawTileObjects(work, tiled, maker, warnings);
    } else if (layer.is_image) {
      DrawImage(work, tiled, maker);
    } else {
      DrawTiles(work, maker);
    }
  }
  return works;
}

// A map of a fixed size holds its cells; an infinite one the rectangle its
// drawn tiles cover.
Bounds BoundsOf(const TiledMap& tiled, const std::vector<LayerWork>& works) {
  if (!tiled.infinite) return Bounds{0, 0, tiled.width, tiled.height};
  long long x0 = LLONG_MAX, y0 = LLONG_MAX, x1 = LLONG_MIN, y1 = LLONG_MIN;
  for (const LayerWork& work : works) {
    for (const Draw& draw : work.draws) {
      for (const TilePiece& piece : work.sets[draw.set]) {
        x0 = std::min(x0, static_cast<long long>(draw.x) + piece.cell_x);
        y0 = std::min(y0, static_cast<long long>(draw.y) + piece.cell_y);
        x1 = std::max(x1, static_cast<long long>(draw.x) + piece.cell_x);
        y1 = std::max(y1, static_cast<long long>(draw.y) + piece.cell_y);
      }
    }
  }
  if (x0 > x1) return Bounds{0, 0, 1, 1};
  if (x1 - x0 >= 65535 || y1 - y0 >= 65535 || (x1 - x0 + 1) * (y1 - y0 + 1) > (16LL << 20)) {
    throw TiledError("the infinite map's tiles cover " + std::to_string(x1 - x0 + 1) + " x " +
                     std::to_string(y1 - y0 + 1) + " cells; a Talvon map has 1 to 65535 a side and at most " +
                     std::to_string(16LL << 20) + " a layer");
  }
  return Bounds{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0 + 1),
                static_cast<int>(y1 - y0 + 1)};
}

// Each piece goes on the lowest level above what the layer drew in its cell
// before, so every cell shows its pieces in Tiled's order.
void Place(LayerWork& work, const Bounds& bounds, long long& cells_made) {
  const size_t cells = size_t(bounds.width) * bounds.height;
  CountCells(cells_made, cells);
  std::vector<uint8_t> used(cells, 0);
  work.levels.assign(1, std::vector<int32_t>(cells, kNothing));
  for (const Draw& draw : work.draws) {
    for (const TilePiece& piece : work.sets[draw.set]) {
      const long long x = static_cast<long long>(draw.x) + piece.cell_x - bounds.x;
      const long long y = static_cast<long long>(draw.y) + piece.cell_y - bounds.y;
      if (x < 0 || y < 0 || x >= bounds.width || y >= bounds.height) continue;  // drawn beside the map
      const size_t at = size_t(y) * bounds.width + size_t(x);
      if (used[at] == 255) {
        throw TiledError(CellName(*work.layer, x + bounds.x, y + bounds.y) +
                         ": more than 255 tiles overlap in one cell");
      }
      const size_t level = used[at]++;
      if (level == work.levels.size()) {
        CountCells(cells_made, cells);
        work.levels.emplace_back(cells, kNothing);
      }
      work.levels[level][at] = piece.tile;
    }
  }
}

// The entity's place: a point's own, else the centre of the object's box.
void PlaceEntity(const TiledMap& tiled, const TiledObject& object, const TiledLook& look, const Bounds& bounds,
                 int layer, MapEntity& entity) {
  // Shifts from Tiled's origin to that of the kept rectangle: with bounds.x = -3 and tiles 16
  // wide, an object at -40 moves to -40 + 48 = 8. The corner is found next and the centre last, as
  // half the box can only be added to its corner.
  double x = object.x + look.offset_x - double(bounds.x) * tiled.tile_width;
  double y = object.y + look.offset_y - double(bounds.y) * tiled.tile_height;
  if (object.gid) AlignTileObject(tiled, object, x, y);
  if (!object.point) {
    x += object.width / 2;
    y += object.height / 2;
  }
  // Written as a negated range so that a NaN, for which every comparison is false, is refused too.
  // It also keeps the casts below within int32_t.
  if (!(x >= 0 && y >= 0 && x <= 65535 && y <= 65535)) {
    throw TiledError(object.where + ": its place (" + std::to_string(x) + ", " + std::to_string(y) +
                     ") is outside 0 to 65535 pixels");
  }
  entity.x = static_cast<int32_t>(std::floor(x));
  entity.y = static_cast<int32_t>(std::floor(y));
  entity.layer = layer;
}

// Only a missing property is an error here; one that is present goes through as String returns it.
std::string Required(PropertyReader& properties, const std::string& name, const TiledObject& object) {
  if (!properties.Has(name)) {
    throw TiledError(object.where + ": a " + object.type + " needs the property '" + name + "'");
  }
  return properties.String(name);
}

// The entity an object is, or null with a warning for one Talvon has no use
// for; a tile object that is no entity is drawn, and only its properties
// are worth a word.
MapEntityPtr MakeEntity(const TiledObject& object, std::vector<std::string>& warnings) {
  if (object.hidden) {
    warnings.push_back(object.where + ": hidden in Tiled; left out");
    return nullptr;
  }
  if (!object.shape.empty()) {
    warnings.push_back(object.where + ": " + object.shape + " means nothing to Talvon; left out");
    return nullptr;
  }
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
    if (!properties.Has("function")) {
      warnings.push_back(object.where + ": a trigger without the property 'function' calls nothing; left out");
      return nullptr;
    }
    auto* trigger = new TriggerEntity;
    entity.reset(trigger);
    trigger->function = properties.String("function");
  } else if (DrawsItsTile(object)) {
    properties.WarnUnused(warnings);
    return nullptr;
  } else if (object.type == "doodad") {
    auto* doodad = new DoodadEntity;
    entity.reset(doodad);
    doodad->spriteset = Required(properties, "spriteset", object);
    doodad->function = properties.String("function");
    doodad->obstructive = properties.Bool("obstructive", false);
    doodad->activation = properties.Int("activation", 0, 255, 0);
  } else {
    warnings.push_back(object.where + ": its class is '" + Excerpt(object.type) +
                       "', not warp, person, trigger or doodad; left out");
    return nullptr;
  }
  if (object.rotation != 0) {
    throw TiledError(object.where + ": a rotated " + object.type + " is not supported (Talvon places it by its box)");
  }
  properties.WarnUnused(warnings);
  return entity;
}

// Where the maps warps lead to may be found, or made.
struct Destinations {
  const std::string& output;
  const std::string& source;  // the Tiled map converted
  const std::vector<std::string>& also_made;
};

// A warp leads to a map of the game; one that is not there yet, and not
// made from a Tiled map beside this one or in the same run, is worth a word.
void CheckDestination(const WarpEntity& warp, const TiledObject& object, const Destinations& maps,
                      std::vector<std::string>& warnings) {
  const std::string& name = warp.destination_map;
  const std::string beside = DirectoryOf(maps.output);
  for (const std::string& place : {beside, beside + "maps/", beside + "../maps/"}) {
    if (access((place + name).c_str(), F_OK) == 0) return;
  }
  for (const std::string& made : maps.also_made) {
    if (made.size() >= name.size() && made.compare(made.size() - name.size(), name.size(), name) == 0 &&
        (made.size() == name.size() || made[made.size() - name.size() - 1] == '/')) {
      return;
    }
  }
  const size_t dot = name.find_last_of('.');
  if (EndsWith(name, ".rmp")) {
    for (const char* source : {".tmx", ".tmj", ".json"}) {
      const std::string file = Beside(maps.source, name.substr(0, dot) + source);
      if (access(file.c_str(), F_OK) == 0) return;
    }
  }
  warnings.push_back(object.where + ": its map '" + Excerpt(name) + "' is neither beside '" + Excerpt(maps.output) +
                     "' nor in the game's maps/, nor made from a Tiled map beside '" + Excerpt(maps.source) + "'");
}

void ApplyMapProperties(const TiledMap& tiled, const std::vector<LayerWork>& works, MapContents& map,
                        std::vector<std::string>& warnings) {
  PropertyReader properties(tiled.properties, "the map's properties");
  map.music = properties.String("music");
  map.script = properties.String("script");
  map.start_x = properties.Int("start_x", 0, 65535, std::min(map.layers[0].GetWidth() * tiled.tile_width / 2, 65535));
  map.start_y = properties.Int("start_y", 0, 65535, std::min(map.layers[0].GetHeight() * tiled.tile_height / 2, 65535));
  std::vector<const LayerWork*> tile_layers;
  for (const LayerWork& work : works) {
    if (work.tile_layer) tile_layers.push_back(&work);
  }
  const int layer_count = static_cast<int>(tile_layers.size());
  const int start = properties.Int("start_layer", 0, 255, 0);
  if (start >= layer_count) {
    throw TiledError("the map's properties: start_layer " + std::to_string(start) + " is not one of its " +
                     std::to_string(layer_count) + " tile layers (they count from 0)");
  }
  const LayerWork& walked = *tile_layers[start];
  map.start_layer = walked.first_output;
  if (walked.draws.empty()) {
    warnings.push_back("the map's properties: start_layer " + std::to_string(start) + " is " +
                       Named("layer", walked.layer->name) + ", which holds no tiles, so the party walks on nothing");
  }
  map.start_direction = properties.Direction("start_direction", kDown);
  properties.WarnUnused(warnings);
}

// Objects stand on the tile layer below their object layer.
void BuildEntities(const TiledMap& tiled, const std::vector<LayerWork>& works, const Bounds& bounds,
                   const Destinations& maps, MapContents& map, std::vector<std::string>& warnings) {
  int below = -1;  // the index in works of the last tile layer so far
  size_t next = 0;
  for (const TiledLayer& layer : tiled.layers) {
    for (; next < works.size() && works[next].layer == &layer; ++next) {
      if (works[next].tile_layer) below = static_cast<int>(next);
    }
    if (!layer.is_objects) continue;
    if (below < 0 && !layer.objects.empty()) {
      warnings.push_back(Named("object layer", layer.name) +
                         " stands above no tile layer: its warps and triggers can never fire");
    }
    const int on_layer = below < 0 ? 0 : works[below].first_output;
    for (const TiledObject& object : layer.objects) {
      MapEntityPtr entity = MakeEntity(object, warnings);
      if (!entity) continue;
      PlaceEntity(tiled, object, layer.look, bounds, on_layer, *entity);
      const bool fires = entity->kind == MapEntity::kWarp || entity->kind == MapEntity::kTrigger;
      if (fires && below >= 0 && on_layer != map.start_layer) {
        warnings.push_back(object.where + ": it stands on " + Named("layer", works[below].layer->name) +
                           ", where the party never walks, so it can never fire");
      }
      if (entity->kind == MapEntity::kWarp) {
        CheckDestination(static_cast<const WarpEntity&>(*entity), object, maps, warnings);
      }
      map.entities.push_back(std::move(entity));
    }
  }
  if (map.entities.size() > 65535) throw TiledError("the map has more than 65535 objects");
}

void BuildLayers(std::vector<LayerWork>& works, const Bounds& bounds, TileMaker& maker, MapContents& map,
                 BuildReport& report) {
  int output = 0;
  bool nothing = false;
  long long cells_made = 0;
  for (LayerWork& work : works) {
    Place(work, bounds, cells_made);
    work.first_output = output;
    output += static_cast<int>(work.levels.size());
    for (const auto& level : work.levels) nothing = nothing || std::count(level.begin(), level.end(), kNothing) > 0;
  }
  if (output > 255)
    throw TiledError("the map needs " + std::to_string(output) + " layers; a Talvon map holds at most 255");
  const int empty = nothing ? maker.Empty() : kNothing;
  std::vector<int> index_of_made;
  map.tiles = maker.Finish(index_of_made);
  if (map.tiles.size() > 65535) {
    throw TiledError("the map draws " + std::to_string(map.tiles.size()) +
                     " different tiles; a Talvon map holds at most 65535");
  }
  report.added_empty_tile = nothing;
  for (const LayerWork& work : works) {
    for (size_t level = 0; level < work.levels.size(); ++level) {
      std::vector<int32_t> cells(work.levels[level].size());
      for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t made = work.levels[level][i];
        cells[i] = index_of_made[made == kNothing ? empty : made];
      }
      MapLayer& layer = map.layers.emplace_back();
      layer.SetName(level == 0 ? work.layer->name : work.layer->name + " +" + std::to_string(level));
      layer.Assign(bounds.width, bounds.height, std::move(cells));
    }
  }
}

}  // namespace

// Counts 60 frames a second, rounded to the nearest: 100 ms gives 6500 / 1000 = 6, and 25 ms,
// exactly 1.5 frames, gives 2. The result is at least 1, even for 0 ms, and at most 65535.
int MillisecondsToFrames(long long milliseconds) {
  const long long frames = (milliseconds * 60 + 500) / 1000;
  return static_cast<int>(std::clamp(frames, 1LL, 65535LL));
}

MapContents BuildMap(const TiledMap& tiled, const std::string& output, BuildReport& report,
                     const std::vector<std::string>& also_made) {
  report.warnings = tiled.notices.warnings;
  report.notes = tiled.notices.notes;
  if (tiled.tilesets.empty()) throw TiledError("the map has no tileset");
  MapContents map;
  map.tile_width = tiled.tile_width;
  map.tile_height = tiled.tile_height;
  TileMaker maker(tiled, report.warnings);
  std::vector<LayerWork> works = DrawLayers(tiled, maker, report.warnings);
  if (std::none_of(works.begin(), works.end(), [](const LayerWork& work) { return work.tile_layer; })) {
    throw TiledError("the map has no tile layer");
  }
  const Bounds bounds = BoundsOf(tiled, works);
  BuildLayers(works, bounds, maker, map, report);
  ApplyMapProperties(tiled, works, map, report.warnings);
  BuildEntities(tiled, works, bounds, Destinations{output, tiled.path, also_made}, map, report.warnings);
  for (const Tile& tile : map.tiles) {
    report.animated_tiles += tile.IsAnimated() ? 1 : 0;
    bool obstructed = false;
    for (int y = 0; y < tile.GetHeight() && !obstructed; ++y) {
      for (int x = 0; x < tile.GetWidth() && !obstructed; ++x) obstructed = tile.IsObstructed(x, y);
    }
    report.obstructed_tiles += obstructed ? 1 : 0;
  }
  return map;
}

}  // namespace talvon::tool
