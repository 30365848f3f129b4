// Tiled's JSON formats: maps (.json, .tmj) and tilesets (.tsj, .json), read
// with nlohmann-json.
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/InputFiles.h"
#include "tools/talvon-tool/TiledMap.h"
#include "tools/talvon-tool/TiledRules.h"

namespace talvon::tool {

namespace {

using Json = nlohmann::json;

// A setting's value as the rules compare it: booleans as 1 and 0, as TMX writes them.
std::string Text(const Json& value) {
  // Strings are returned without quotes; dump would add them, and no rule's value would match.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return value.dump();
}

// What the rules compare: a list or object only as empty or not, since
// every rule that names a value names a plain one (or "[]").
std::string Setting(const Json& value) {
  if (value.is_array()) return value.empty() ? "[]" : "[...]";
  if (value.is_object()) return value.empty() ? "{}" : "{...}";
  return Text(value);
}

// `value` is compared as text, so one set of rules can serve settings whatever JSON type they are
// written in.
void CheckKeys(const Json& object, const std::vector<AttributeRule>& rules, const std::string& where) {
  for (const auto& [key, value] : object.items()) CheckSetting(rules, key, Setting(value), where);
}

// The result is certain to be an object, so callers can look up members without testing that
// again.
Json LoadJson(const std::string& path) {
  Json json;
  std::string error;
  if (!LoadJsonFile(path, json, error)) throw TiledError(error);
  if (!json.is_object()) throw TiledError("'" + Excerpt(path) + "' is not a JSON object");
  return json;
}

// Whether an integer of the file fits T: nlohmann-json's own conversion
// wraps 4294967299 to 3 and truncates 3.5.
template <typename T>
bool FitsInteger(const Json& value) {
  // Unsigned values are tested first because nlohmann-json counts them as integers too, and one
  // above the int64_t range would turn negative in the conversion below.
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t{std::numeric_limits<T>::max()};
  // A fraction is refused even when it is whole, such as 3.0.
  if (!value.is_number_integer()) return false;
  const int64_t number = value.get<int64_t>();
  return number >= int64_t{std::numeric_limits<T>::min()} && number <= int64_t{std::numeric_limits<T>::max()};
}

// Missing members read as empty values of the asked type; wrong types fail.
template <typename T>
T Get(const Json& object, const char* key, const std::string& where, T fallback = T{}) {
  const auto found = object.find(key);
  // An explicit null counts as missing here, whereas List refuses it.
  if (found == object.end() || found->is_null()) return fallback;
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    // Only numbers are range-checked; a string falls through to the conversion below and is
    // reported as the wrong type.
    if (found->is_number() && !FitsInteger<T>(*found)) {
      throw TiledError(where + ": '" + key + "' is " + Excerpt(found->dump()) + ", not a whole number from " +
                       std::to_string(std::numeric_limits<T>::min()) + " to " +
                       std::to_string(std::numeric_limits<T>::max()));
    }
  }
  try {
    return found->get<T>();
  } catch (const Json::exception&) {
    throw TiledError(where + ": '" + key + "' has the wrong type");
  }
}

// Returns a reference into `object`, which must outlive it, or to one shared empty list when the
// key is missing. Callers can then loop without asking whether the list is there.
const Json& List(const Json& object, const char* key, const std::string& where) {
  static const Json empty = Json::array();
  const auto found = object.find(key);
  if (found == object.end()) return empty;
  if (!found->is_array()) throw TiledError(where + ": '" + key + "' must be a list");
  return *found;
}

// A list whose every element is an object: layers, objects, properties and the like.
const Json& Objects(const Json& owner, const char* key, const std::string& where) {
  // The whole list is checked before it is returned, so a bad last element fails before the caller
  // has handled the first.
  const Json& list = List(owner, key, where);
  for (const Json& element : list) {
    if (!element.is_object()) {
      throw TiledError(where + ": '" + key + "' holds " + element.type_name() + " where Tiled writes an object");
    }
  }
  return list;
}

TiledProperties ReadProperties(const Json& owner, const std::string& where) {
  TiledProperties properties;
  for (const Json& property : Objects(owner, "properties", where)) {
    CheckKeys(property, {"name", "type", "value", "propertytype"}, where);
    // A missing value and a null one both become an empty string, where Text would write out
    // "null".
    const Json value = property.value("value", Json());
    properties.push_back({Get<std::string>(property, "name", where), Get<std::string>(property, "type", where, "string"),
                          value.is_null() ? "" : Text(value)});
  }
  return properties;
}

// Reads one collision shape of a tile. The key check comes first, so that a setting the rules
// don't accept is reported before any geometry is read.
TiledShape ReadShape(const Json& object, const std::string& where) {
  CheckKeys(object, ObjectRules({"ellipse", "polygon", {"properties", "[]"}}), where);
  if (Get<double>(object, "rotation", where) != 0) throw TiledError(where + ": a rotated collision shape is not supported");
  TiledShape shape;
  shape.x = Get<double>(object, "x", where);
  shape.y = Get<double>(object, "y", where);
  shape.width = Get<double>(object, "width", where);
  shape.height = Get<double>(object, "height", where);
  if (Get<bool>(object, "ellipse", where)) shape.kind = TiledShape::kEllipse;
  if (object.contains("polygon")) {
    // Set after the ellipse, so a shape marked as both is a polygon.
    shape.kind = TiledShape::kPolygon;
    std::string points;
    for (const Json& point : Objects(object, "polygon", where)) {
      // The points are written out as text, such as "0,0 16,0 16,16 ", the form TMX uses, so that
      // ParsePoints can read them. The shape's x and y go with them and must have been read by
      // now.
      points += Text(point.value("x", Json(0))) + "," + Text(point.value("y", Json(0))) + " ";
    }
    shape.points = ParsePoints(points, shape.x, shape.y, where);
  }
  return shape;
}

TiledTile ReadTile(const Json& node, const std::string& file, const std::string& tileset) {
  TiledTile tile;
  // The id is read before the keys are checked because every later message names the tile by it.
  tile.id = Get<int>(node, "id", Named("tileset", tileset));
  const std::string where = "tile " + std::to_string(tile.id) + " of " + Named("tileset", tileset);
  CheckKeys(node, {"id", "type", "class", "probability", "properties", "animation", "objectgroup", "image",
                   "imagewidth", "imageheight", "x", "y", "width", "height"},
            where);
  tile.properties = ReadProperties(node, where);
  if (node.contains("image")) {
    // A tile with its own picture belongs to a collection of images. Its path is relative to the
    // file that holds the tileset, and the rectangle is read only along with a picture.
    tile.image = Beside(file, Get<std::string>(node, "image", where));
    tile.x = Get<int>(node, "x", where);
    tile.y = Get<int>(node, "y", where);
    tile.width = Get<int>(node, "width", where);
    tile.height = Get<int>(node, "height", where);
  }
  for (const Json& frame : Objects(node, "animation", where)) {
    tile.animation.push_back({Get<int>(frame, "tileid", where), Get<int>(frame, "duration", where)});
  }
  if (const auto group = node.find("objectgroup"); group != node.end()) {
    for (const Json& object : Objects(*group, "objects", where)) {
      // Shapes are named by their id in messages, 0 when they have none; Text lets an id of the
      // wrong type still be shown.
      const std::string id = Excerpt(Text(object.value("id", Json(0))));
      tile.shapes.push_back(ReadShape(object, "collision shape " + id + " of " + where));
    }
  }
  return tile;
}

// Serves both kinds of tileset: `file` is the map for an embedded one and the tileset's own file
// for an external one, and picture paths are resolved beside it. The first gid isn't touched,
// since it belongs to the map's entry.
void ReadTilesetObject(const Json& node, const std::string& file, TiledTileset& tileset,
                       std::vector<std::string>& warnings) {
  tileset.name = Get<std::string>(node, "name", "a tileset");
  const std::string where = Named("tileset", tileset.name);
  CheckKeys(node, TilesetRules({{"type", "tileset"}, "image", "imagewidth", "imageheight", "transparentcolor", "tiles",
                                "properties", "grid", "wangsets", "transformations", "terrains", "tileoffset"}),
            where);
  if (!ReadProperties(node, where).empty()) warnings.push_back(where + ": its properties mean nothing to Talvon");
  if (const auto offset = node.find("tileoffset"); offset != node.end()) {
    if (!offset->is_object()) throw TiledError(where + ": 'tileoffset' must be an object");
    CheckKeys(*offset, {"x", "y"}, where);
    tileset.offset_x = Get<int>(*offset, "x", where);
    tileset.offset_y = Get<int>(*offset, "y", where);
  }
  tileset.alignment = Get<std::string>(node, "objectalignment", where);
  tileset.tile_width = Get<int>(node, "tilewidth", where);
  tileset.tile_height = Get<int>(node, "tileheight", where);
  tileset.tile_count = Get<int>(node, "tilecount", where);
  tileset.columns = Get<int>(node, "columns", where);
  tileset.margin = Get<int>(node, "margin", where);
  tileset.spacing = Get<int>(node, "spacing", where);
  if (node.contains("image")) tileset.image = Beside(file, Get<std::string>(node, "image", where));
  if (node.contains("transparentcolor")) {
    // The flag is needed beside the colour because any colour, black included, may be the
    // transparent one.
    tileset.has_transparent_color = true;
    tileset.transparent_color = ParseTiledColor(Get<std::string>(node, "transparentcolor", where), where);
  }
  for (const Json& tile : Objects(node, "tiles", where)) tileset.tiles.push_back(ReadTile(tile, file, tileset.name));
}

void ReadMapTilesets(const Json& node, TiledMap& map) {
  for (const Json& element : Objects(node, "tilesets", "map '" + map.path + "'")) {
    // The tileset is filled in place. The reference stays valid because nothing is added to
    // map.tilesets until the next round.
    TiledTileset& tileset = map.tilesets.emplace_back();
    tileset.first_gid = Get<long long>(element, "firstgid", "the tileset", 1);
    const std::string source = Get<std::string>(element, "source", "the tileset");
    // Without a source the entry itself is the tileset. Its `file` is then not set, which keeps
    // MapGid from matching a template to it.
    if (source.empty()) {
      ReadTilesetObject(element, map.path, tileset, map.warnings);
    } else {
      ReadExternalTileset(source, map.tilesets.size() - 1, map, tileset);
    }
  }
}

// The cells of `holder` (a layer or one of its chunks): a list of numbers, or
// text that the layer's encoding and compression say how to read.
std::vector<uint32_t> ReadCells(const Json& holder, const Json& layer_node, size_t cells, const std::string& layer) {
  const std::string where = Named("layer", layer);
  const Json data = holder.value("data", Json());
  if (data.is_string()) {
    // The encoding and compression come from layer_node even for a chunk, because Tiled writes
    // them once on the layer. Text with no encoding is taken as base64.
    return DecodeLayerData(data.get<std::string>(), Get<std::string>(layer_node, "encoding", where, "base64"),
                           Get<std::string>(layer_node, "compression", where), cells, layer);
  }
  const Json& list = List(holder, "data", where);
  // The length is compared first, so a list of the wrong size is refused before any of it is
  // converted. Missing data reads as an empty list and fails here too.
  if (list.size() != cells) throw CellCountError(where, list.size(), cells);
  std::vector<uint32_t> gids;
  gids.reserve(cells);
  for (const Json& gid : list) {
    // A gid may use all 32 bits, as the flips sit in the top ones, so it is tested as uint32_t;
    // int would refuse a flipped tile.
    if (!FitsInteger<uint32_t>(gid)) throw TiledError(where + ": its data holds something that is not a tile number");
    gids.push_back(gid.get<uint32_t>());
  }
  return gids;
}

// What every kind of layer shares: its name, its look within its groups and
// its properties, which mean nothing to Talvon.
TiledLayer StartLayer(const Json& node, const TiledLook& outer, const std::vector<AttributeRule>& rules,
                      const char* kind, std::vector<std::string>& warnings) {
  TiledLayer layer;
  layer.name = Get<std::string>(node, "name", "a layer");
  const std::string where = Named(kind, layer.name);
  CheckKeys(node, rules, where);
  // White is the tint that changes nothing: Within multiplies each channel by 255 / 255.
  const RGBA tint = node.contains("tintcolor") ? ParseTiledColor(Get<std::string>(node, "tintcolor", where), where)
                                               : RGBA{255, 255, 255, 255};
  layer.look = Within(outer, Get<double>(node, "opacity", where, 1), tint, Get<double>(node, "offsetx", where),
                      Get<double>(node, "offsety", where));
  if (!ReadProperties(node, where).empty()) warnings.push_back(where + ": its properties mean nothing to Talvon");
  return layer;
}

// `cells` is a running total over all the map's layers, passed by reference and raised before each
// block of cells is decoded. A finite map's layer becomes one chunk the size of the map, so later
// code sees chunks in either case.
TiledLayer ReadTileLayer(const Json& node, const TiledLook& outer, TiledMap& map, long long& cells) {
  TiledLayer layer = StartLayer(
      node, outer, LayerRules({"type", "data", "encoding", "compression", "properties", "chunks", "startx", "starty"}),
      "layer", map.warnings);
  const std::string where = Named("layer", layer.name);
  if (!map.infinite) {
    // The layer's own size is only checked; the map's is used from here on.
    CheckLayerSize(Get<int>(node, "width", where), Get<int>(node, "height", where), layer.name, map);
    TiledChunk& whole = layer.chunks.emplace_back();
    whole.width = map.width;
    whole.height = map.height;
    // The cast comes before the multiplication, which would otherwise be done in int and could
    // overflow.
    CountCells(cells, size_t(map.width) * map.height);
    whole.gids = ReadCells(node, node, size_t(map.width) * map.height, layer.name);
    return layer;
  }
  for (const Json& element : Objects(node, "chunks", where)) {
    CheckKeys(element, {"x", "y", "width", "height", "data"}, where);
    TiledChunk& chunk = layer.chunks.emplace_back();
    chunk.x = Get<int>(element, "x", where);
    chunk.y = Get<int>(element, "y", where);
    chunk.width = Get<int>(element, "width", where);
    chunk.height = Get<int>(element, "height", where);
    // The chunk is checked before its width and height are multiplied and its cells counted.
    CheckChunk(chunk, layer.name);
    CountCells(cells, size_t(chunk.width) * chunk.height);
    // The chunk supplies the data and the layer's node says how it is encoded.
    chunk.gids = ReadCells(element, node, size_t(chunk.width) * chunk.height, layer.name);
  }
  return layer;
}

// The keys of a map's object; a template's object has all but 'template'.
std::vector<AttributeRule> ObjectKeys(std::vector<AttributeRule> extra = {}) {
  extra.insert(extra.end(), {"point", "ellipse", "properties", "polygon", "polyline", "text"});
  return ObjectRules(std::move(extra));
}

// The object of the template an object names, `from` saying where it is and
// which tileset its tile counts in; an empty object when it names none.
Json TemplateObject(const Json& node, const std::string& where, const TiledMap& map, TiledTemplate& from) {
  const std::string source = Get<std::string>(node, "template", where);
  // `from` stays as it was when no template is named. ReadObject then finds no gid in the empty
  // object, and MapGid returns 0 without asking for a tileset.
  if (source.empty()) return Json::object();
  from = OpenTemplate(source, where, map);
  const Json file = LoadJson(from.file);
  const std::string in = "template '" + Excerpt(source) + "'";
  CheckKeys(file, {{"type", "template"}, "object", "tileset"}, in);
  if (const auto tileset = file.find("tileset"); tileset != file.end()) {
    if (!tileset->is_object()) throw TiledError(in + ": 'tileset' must be an object");
    CheckKeys(*tileset, {"firstgid", "source"}, in);
    // These two tell MapGid how to turn the template's gid into the map's. The source is kept as
    // written, since it is relative to the template's file.
    from.tileset_first_gid = Get<long long>(*tileset, "firstgid", in, 1);
    from.tileset_source = Get<std::string>(*tileset, "source", in);
  }
  const auto object = file.find("object");
  if (object == file.end() || !object->is_object()) throw TiledError(in + ": 'object' must be an object");
  // Returned as a copy, because the file it lies in is gone when the function returns.
  return *object;
}

// An object of a template takes the template's object for what it doesn't set itself.
TiledObject ReadObject(const Json& node, const std::string& layer, const TiledMap& map) {
  const std::string id = " (id " + Excerpt(Text(node.value("id", Json(0)))) + ") in " + Named("layer", layer);
  TiledTemplate from;
  const Json base =
      TemplateObject(node, Named("object", Get<std::string>(node, "name", Named("layer", layer))) + id, map, from);
  Json settings = base;
  // The object's members replace the template's key by key. A template with width 16 and height
  // 32, under an object that sets only width 20, gives 20 by 32.
  for (const auto& [key, value] : node.items()) settings[key] = value;
  TiledObject object;
  // Named again now, since the name may have come from the template.
  object.where = Named("object", Get<std::string>(settings, "name", Named("layer", layer))) + id;
  // The two are checked apart because only the object itself may name a template; in the merged
  // settings, one named inside a template would go unnoticed.
  CheckKeys(node, ObjectKeys({"template"}), object.where);
  CheckKeys(base, ObjectKeys(), object.where);
  object.type = settings.contains("class") ? Get<std::string>(settings, "class", object.where)
                                           : Get<std::string>(settings, "type", object.where);
  object.x = Get<double>(settings, "x", object.where);
  object.y = Get<double>(settings, "y", object.where);
  object.width = Get<double>(settings, "width", object.where);
  object.height = Get<double>(settings, "height", object.where);
  object.rotation = Get<double>(settings, "rotation", object.where);
  object.point = Get<bool>(settings, "point", object.where);
  // A hidden object is kept and marked, unlike a hidden layer, which ReadLayers drops.
  object.hidden = !Get<bool>(settings, "visible", object.where, true);
  // The object's own gid counts in the map's tilesets, its template's in the template's.
  object.gid = node.contains("gid") ? Get<uint32_t>(node, "gid", object.where)
                                    : MapGid(from, Get<uint32_t>(base, "gid", object.where), object.where, map);
  for (const char* region : {"polygon", "polyline", "text"}) {
    // Only a description of the kind is kept; the points or text themselves aren't read.
    if (settings.contains(region)) object.shape = DescribeElement(region);
  }
  // Merged from the two sources by name, because in `settings` the object's list has replaced the
  // template's whole list.
  object.properties = WithTemplateProperties(ReadProperties(node, object.where), ReadProperties(base, object.where));
  return object;
}

bool Visible(const Json& node) { return Get<bool>(node, "visible", "a layer", true); }

// The visible layers of `parent` (the map or a group), groups flattened into
// the layers they hold.
void ReadLayers(const Json& parent, const TiledLook& look, int depth, TiledMap& map, long long& cells) {
  for (const Json& node : Objects(parent, "layers", "map '" + map.path + "'")) {
    // Skipped before anything else is read, so a hidden layer's keys aren't checked and its cells
    // aren't counted. A hidden group takes everything inside it along.
    if (!Visible(node)) continue;
    const std::string type = Get<std::string>(node, "type", "a layer");
    const std::string name = Get<std::string>(node, "name", "a layer");
    if (type == "tilelayer") {
      map.layers.push_back(ReadTileLayer(node, look, map, cells));
    } else if (type == "objectgroup") {
      // The layer's look covers its groups' opacity, tint and offsets as well as its own, so the
      // objects don't need to know which groups they were in.
      TiledLayer layer =
          StartLayer(node, look, ObjectLayerRules({"type", "objects", "properties"}), "object layer", map.warnings);
      layer.is_objects = true;
      for (const Json& object : Objects(node, "objects", Named("object layer", name))) {
        layer.objects.push_back(ReadObject(object, name, map));
      }
      map.layers.push_back(std::move(layer));
    } else if (type == "group") {
      const TiledLayer group = StartLayer(node, look, LayerRules({"type", "layers", "properties"}), "group", map.warnings);
      // The map's own layers are at depth 0, so groups may nest exactly kMaxGroupDepth deep. The
      // test comes before the recursion, which bounds the stack that a deeply nested file can use.
      if (depth >= kMaxGroupDepth) {
        throw TiledError(Named("group", name) + ": groups nest more than " + std::to_string(kMaxGroupDepth) + " deep");
      }
      // Layers are added where their group stands, which keeps the file's drawing order in the
      // flat list.
      ReadLayers(node, group.look, depth + 1, map, cells);
    } else {
      throw TiledError(Named("layer", name) + ": " + DescribeElement(type) + " is not supported");
    }
  }
}

TiledMap ReadMapObject(const Json& node, const std::string& path) {
  const std::string where = "map '" + path + "'";
  CheckKeys(node, MapRules({{"type", "map"}, "layers", "tilesets", "properties", "editorsettings"}), where);
  TiledMap map;
  map.path = path;
  map.width = Get<int>(node, "width", where);
  map.height = Get<int>(node, "height", where);
  map.infinite = Get<bool>(node, "infinite", where);
  map.tile_width = Get<int>(node, "tilewidth", where);
  map.tile_height = Get<int>(node, "tileheight", where);
  // Must come before the layers are read, as ReadTileLayer multiplies the map's width and height.
  CheckMapSize(map);
  map.properties = ReadProperties(node, where);
  // Tilesets come before layers: a template object's gid is translated by MapGid, which searches
  // map.tilesets and would find none.
  ReadMapTilesets(node, map);
  const Json& layers = Objects(node, "layers", where);
  if (!map.infinite) {
    // Counted from the parsed JSON, before any layer's cells are decoded. Infinite maps are left
    // out, as their layers hold chunks of their own sizes.
    CheckTileLayerCount(map, std::count_if(layers.begin(), layers.end(), [](const Json& layer) {
                          return Get<std::string>(layer, "type", "a layer") == "tilelayer";
                        }));
  }
  long long cells = 0;
  // The default look is the starting point that every layer's opacity, tint and offsets are
  // combined with.
  ReadLayers(node, TiledLook{}, 0, map, cells);
  return map;
}

// A value of the wrong kind where an object or list belongs (a layer that is
// a number) makes nlohmann-json throw; it is the file's fault like any other.
template <typename Read>
auto Guarded(const std::string& path, Read read) {
  try {
    // A TiledError thrown inside passes through unchanged, keeping its more exact message.
    // Returning the call's result directly also works for a reader that returns nothing, as in
    // ReadTsj.
    return read();
  } catch (const Json::exception& problem) {
    throw TiledError("'" + Excerpt(path) + "' is not laid out as Tiled writes it (" + problem.what() + ")");
  }
}

}  // namespace

TiledMap ReadTiledJson(const std::string& path) {
  // Loading happens inside the guard too, so the library's exceptions from either step come out as
  // a TiledError.
  return Guarded(path, [&] { return ReadMapObject(LoadJson(path), path); });
}

// Fills the caller's tileset in place, so after an error it may be partly filled and shouldn't be
// used.
void ReadTsj(const std::string& path, TiledTileset& tileset, std::vector<std::string>& warnings) {
  Guarded(path, [&] { ReadTilesetObject(LoadJson(path), path, tileset, warnings); });
}

}  // namespace talvon::tool
