// Tiled's JSON formats: maps (.json, .tmj) and tilesets (.tsj, .json), read
// with nlohmann-json.
#include <algorithm>
#include <climits>
#include <limits>
#include <map>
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
  // A string is returned bare, while dump() would put it in quotes and escape it, so "right" would
  // no longer match a rule's value of right.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  // Numbers come out as JSON text, 12 as "12" and 0.5 as "0.5". A null gives "null", which is why
  // callers that want an empty text test for null first.
  return value.dump();
}

// What the rules compare: a list or object only as empty or not, since
// every rule that names a value names a plain one (or "[]").
std::string Setting(const Json& value) {
  if (value.is_array()) return value.empty() ? "[]" : "[...]";
  if (value.is_object()) return value.empty() ? "{}" : "{...}";
  return Text(value);
}

// Looks at the object's own keys and not inside their values: a nested object such as 'tileoffset'
// needs a call of its own where it is read.
void CheckKeys(const Json& object, const std::vector<AttributeRule>& rules, const std::string& where,
               TiledNotices& notices) {
  for (const auto& [key, value] : object.items()) CheckSetting(rules, key, Setting(value), where, notices);
}

// The object check matters for what follows: find() on a JSON list or number reports the key as
// absent, so a file holding just [] would read as a map whose members are all missing instead of
// being refused.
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
  // Unsigned numbers are tested first, as uint64_t, because those above the int64_t range would
  // turn negative in the signed comparison below and could pass it. For int, 4294967299 is
  // compared with 2147483647 and refused.
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t{std::numeric_limits<T>::max()};
  // A number written with a fraction part stops here, even 3.0, since nlohmann-json stores it as
  // floating point.
  if (!value.is_number_integer()) return false;
  const int64_t number = value.get<int64_t>();
  // Negative numbers get here. With T as uint32_t the lower bound is 0, so -1 is refused instead
  // of wrapping to 4294967295.
  return number >= int64_t{std::numeric_limits<T>::min()} && number <= int64_t{std::numeric_limits<T>::max()};
}

// Missing members read as empty values of the asked type; wrong types fail.
template <typename T>
T Get(const Json& object, const char* key, const std::string& where, T fallback = T{}) {
  // An explicit null counts as missing too, so both give the fallback. `where` goes into the
  // messages alone and has no part in the lookup.
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return fallback;
  // bool is an integral type in C++ but has no number range to check, so it is left to get<T>(),
  // which throws for a number. Values that aren't numbers skip the range test as well and are
  // judged by the conversion below.
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (found->is_number() && !FitsInteger<T>(*found)) {
      throw TiledError(where + ": '" + key + "' is " + Excerpt(found->dump()) + ", not a whole number from " +
                       std::to_string(std::numeric_limits<T>::min()) + " to " +
                       std::to_string(std::numeric_limits<T>::max()));
    }
  }
  // Turns the library's type error into a TiledError that names the place and the key, which the
  // general message of Guarded could not do.
  try {
    return found->get<T>();
  } catch (const Json::exception&) {
    throw TiledError(where + ": '" + key + "' has the wrong type");
  }
}

// Returns a reference into `object`, so the caller must keep that JSON alive while it uses the
// list. A missing key gives a shared empty list and loops run zero times, but a null is refused
// here, unlike in Get.
const Json& List(const Json& object, const char* key, const std::string& where) {
  static const Json empty = Json::array();
  const auto found = object.find(key);
  if (found == object.end()) return empty;
  if (!found->is_array()) throw TiledError(where + ": '" + key + "' must be a list");
  return *found;
}

// A list whose every element is an object: layers, objects, properties and the like.
const Json& Objects(const Json& owner, const char* key, const std::string& where) {
  // The whole list is checked before the caller sees its first element, so loops over the result
  // can call contains(), at() and value() on the elements without meeting a number or a list.
  const Json& list = List(owner, key, where);
  for (const Json& element : list) {
    if (!element.is_object()) {
      throw TiledError(where + ": '" + key + "' holds " + element.type_name() + " where Tiled writes an object");
    }
  }
  return list;
}

// Tiled before 1.2 wrote properties as an object of values by name, their
// types in a "propertytypes" object beside it.
TiledProperties ReadNamedProperties(const Json& owner, const std::string& where) {
  TiledProperties properties;
  // Without 'propertytypes' this is an empty object, and each type is then guessed from the JSON
  // value below.
  const Json types = owner.value("propertytypes", Json::object());
  if (!types.is_object()) throw TiledError(where + ": 'propertytypes' must be an object");
  // nlohmann-json keeps an object's members sorted by key, so the properties come out in name
  // order, not in the order of the file.
  for (const auto& [name, value] : owner.at("properties").items()) {
    // The integer test has to precede is_number(), which is true of integers too: 3 becomes "int",
    // 3.5 "float". A type recorded under the same name in 'propertytypes' wins over this guess.
    const std::string fallback = value.is_boolean()          ? "bool"
                                 : value.is_number_integer() ? "int"
                                 : value.is_number()         ? "float"
                                                             : "string";
    properties.push_back({name, Get<std::string>(types, name.c_str(), where, fallback), Text(value)});
  }
  return properties;
}

TiledProperties ReadProperties(const Json& owner, const std::string& where, TiledNotices& notices) {
  // The JSON kind of 'properties' picks the layout, not a version number. A missing key goes on to
  // the list branch and yields no properties.
  if (owner.contains("properties") && owner.at("properties").is_object()) return ReadNamedProperties(owner, where);
  TiledProperties properties;
  for (const Json& property : Objects(owner, "properties", where)) {
    CheckKeys(property, {"name", "type", "value", "propertytype"}, where, notices);
    // A missing value and a null both become an empty text, where Text would give the word "null".
    // A property without a type is a string.
    const Json value = property.value("value", Json());
    properties.push_back({Get<std::string>(property, "name", where),
                          Get<std::string>(property, "type", where, "string"), value.is_null() ? "" : Text(value)});
  }
  return properties;
}

// A collision shape, or none for one that encloses nothing (a polyline, a
// point), which is left out with a warning.
void ReadShape(const Json& object, const std::string& where, TiledTile& tile, TiledNotices& notices) {
  CheckKeys(object, ObjectRules({"ellipse", "polygon", "polyline", "point", "text", {"properties", "[]"}}), where,
            notices);
  // Tested before the kind of shape is known, so a rotated polyline or point is refused as well,
  // although an unrotated one is merely left out.
  if (Get<double>(object, "rotation", where) != 0)
    throw TiledError(where + ": a rotated collision shape is not supported");
  for (const char* open : {"polyline", "point", "text"}) {
    // A flag written out as false, such as "point": false, doesn't make the object a point, so the
    // search goes on and the shape is kept.
    if (!object.contains(open) || object.at(open) == Json(false)) continue;
    notices.warnings.push_back(where + ": " + DescribeElement(open) + " encloses nothing to block; left out");
    return;
  }
  // Added after the early return above, so a shape that is left out leaves no empty entry in the
  // tile. What no key below changes stays a rectangle of this width and height.
  TiledShape& shape = tile.shapes.emplace_back();
  shape.x = Get<double>(object, "x", where);
  shape.y = Get<double>(object, "y", where);
  shape.width = Get<double>(object, "width", where);
  shape.height = Get<double>(object, "height", where);
  if (Get<bool>(object, "ellipse", where)) shape.kind = TiledShape::kEllipse;
  // Corners are handed to ParsePoints as one text: [{"x":0,"y":0},{"x":16,"y":8}] becomes "0,0
  // 16,8 ", a missing coordinate counting as 0. The shape's x and y must be read before this,
  // because the stored corners include them.
  if (object.contains("polygon")) {
    shape.kind = TiledShape::kPolygon;
    std::string points;
    for (const Json& point : Objects(object, "polygon", where)) {
      points += Text(point.value("x", Json(0))) + "," + Text(point.value("y", Json(0))) + " ";
    }
    shape.points = ParsePoints(points, shape.x, shape.y, where);
  }
}

TiledTile ReadTile(const Json& node, const std::string& file, const std::string& tileset, TiledNotices& notices) {
  TiledTile tile;
  // The id is read first because `where`, used by all later messages about this tile, is built
  // from it.
  tile.id = Get<int>(node, "id", Named("tileset", tileset));
  const std::string where = "tile " + std::to_string(tile.id) + " of " + Named("tileset", tileset);
  CheckKeys(node,
            {"id", "type", "class", "probability", "properties", "propertytypes", "animation", "objectgroup", "image",
             "imagewidth", "imageheight", "x", "y", "width", "height"},
            where, notices);
  tile.properties = ReadProperties(node, where, notices);
  // Position and size are read only beside a picture of the tile's own. Sizes left at 0 mean the
  // whole picture.
  if (node.contains("image")) {
    tile.image = Beside(file, Get<std::string>(node, "image", where));
    tile.x = Get<int>(node, "x", where);
    tile.y = Get<int>(node, "y", where);
    tile.width = Get<int>(node, "width", where);
    tile.height = Get<int>(node, "height", where);
  }
  for (const Json& frame : Objects(node, "animation", where)) {
    tile.animation.push_back({Get<int>(frame, "tileid", where), Get<int>(frame, "duration", where)});
  }
  // Shapes come from the objects of the group alone; the group's own settings are not looked at.
  // An object without an id is called 0 in messages.
  if (const auto group = node.find("objectgroup"); group != node.end()) {
    for (const Json& object : Objects(*group, "objects", where)) {
      const std::string id = Excerpt(Text(object.value("id", Json(0))));
      ReadShape(object, "collision shape " + id + " of " + where, tile, notices);
    }
  }
  return tile;
}

// A tileset's tiles: a list of tiles with their ids, or, as Tiled wrote them
// before 1.2, an object of tiles by id with their properties in
// "tileproperties" and "tilepropertytypes" beside it.
void ReadTiles(const Json& node, const std::string& file, TiledTileset& tileset, TiledNotices& notices) {
  const std::string where = Named("tileset", tileset.name);
  const auto tiles = node.find("tiles");
  // The list form ends here and does not look at 'tileproperties', since its tiles carry their
  // properties themselves. A 'tiles' that is neither a list nor an object also enters this branch
  // and is refused by Objects.
  if (tiles != node.end() && !tiles->is_object()) {
    for (const Json& tile : Objects(node, "tiles", where))
      tileset.tiles.push_back(ReadTile(tile, file, tileset.name, notices));
    return;
  }
  // Gathers what up to three objects say about one tile into a single node shaped like an element
  // of the list form, so ReadTile serves both. Keyed by number, tile 2 comes before tile 10; as
  // JSON keys, "10" sorts before "2".
  std::map<int, Json> by_id;
  // With `as` null the members of each value are merged into the tile's node; otherwise the whole
  // value is stored in it under the name `as`.
  const auto add = [&](const char* key, const char* as) {
    const Json list = node.value(key, Json::object());
    if (!list.is_object()) throw TiledError(where + ": '" + key + "' must be an object");
    for (const auto& [id, value] : list.items()) {
      int number = 0;
      if (!ParseInt(id, 0, INT32_MAX, number)) throw TiledError(where + ": '" + Excerpt(id) + "' is not a tile id");
      // try_emplace keeps a node that an earlier call made and creates one otherwise, so a tile
      // found just in 'tileproperties' still exists, with its id.
      Json& tile = by_id.try_emplace(number, Json{{"id", number}}).first->second;
      if (as) {
        tile[as] = value;
      } else if (value.is_object()) {
        for (const auto& [name, setting] : value.items()) tile[name] = setting;
      } else {
        throw TiledError(where + ": tile " + std::to_string(number) + " must be an object");
      }
    }
  };
  // For example, "tiles": {"5": {"image": "a.png"}} and "tileproperties": {"5": {"door": true}}
  // give one node with id 5, that image and a 'properties' object, which ReadProperties then reads
  // in the old layout.
  if (tiles != node.end() && tiles->is_object()) add("tiles", nullptr);
  add("tileproperties", "properties");
  add("tilepropertytypes", "propertytypes");
  for (const auto& [id, tile] : by_id) tileset.tiles.push_back(ReadTile(tile, file, tileset.name, notices));
}

// Serves tilesets written inside a map as well as those in files of their own; `file` is whichever
// of the two holds the node, and picture paths are relative to it. first_gid is not touched,
// because it belongs to the map's entry.
void ReadTilesetObject(const Json& node, const std::string& file, TiledTileset& tileset, TiledNotices& notices) {
  tileset.name = Get<std::string>(node, "name", "a tileset");
  const std::string where = Named("tileset", tileset.name);
  CheckKeys(node,
            TilesetRules({{"type", "tileset"},
                          "image",
                          "imagewidth",
                          "imageheight",
                          "transparentcolor",
                          "tiles",
                          "tileproperties",
                          "tilepropertytypes",
                          "properties",
                          "propertytypes",
                          "grid",
                          "wangsets",
                          "transformations",
                          "terrains",
                          "tileoffset"}),
            where, notices);
  // Properties are read just to learn whether there are any. This also refuses malformed ones,
  // though their values are then dropped.
  if (!ReadProperties(node, where, notices).empty()) {
    notices.warnings.push_back(where + ": its properties mean nothing to Talvon");
  }
  if (const auto offset = node.find("tileoffset"); offset != node.end()) {
    if (!offset->is_object()) throw TiledError(where + ": 'tileoffset' must be an object");
    CheckKeys(*offset, {"x", "y"}, where, notices);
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
  // The flag is kept apart from the colour because any colour value, including the default one,
  // could be the transparent one.
  if (node.contains("transparentcolor")) {
    tileset.has_transparent_color = true;
    tileset.transparent_color = ParseTiledColor(Get<std::string>(node, "transparentcolor", where), where);
  }
  // Needs tileset.name, set at the top, for the messages about tiles.
  ReadTiles(node, file, tileset, notices);
}

void ReadMapTilesets(const Json& node, TiledMap& map) {
  for (const Json& element : Objects(node, "tilesets", "map '" + map.path + "'")) {
    // This reference points into map.tilesets, so nothing may add a tileset while it is in use: a
    // growing vector would move its elements. ReadExternalTileset receives both the map and this
    // reference.
    TiledTileset& tileset = map.tilesets.emplace_back();
    tileset.first_gid = Get<long long>(element, "firstgid", "the tileset", 1);
    // An entry that names no source holds the tileset itself, and its pictures are then found from
    // the map's path.
    const std::string source = Get<std::string>(element, "source", "the tileset");
    if (source.empty()) {
      ReadTilesetObject(element, map.path, tileset, map.notices);
    } else {
      // The entry was just added, so size() - 1 is its own number, 0 for the first tileset.
      ReadExternalTileset(source, map.tilesets.size() - 1, map, tileset);
    }
  }
}

// The cells of `holder` (a layer or one of its chunks): a list of numbers, or
// text that the layer's encoding and compression say how to read.
std::vector<uint32_t> ReadCells(const Json& holder, const Json& layer_node, size_t cells, const std::string& layer) {
  const std::string where = Named("layer", layer);
  // Encoding and compression come from the layer's node even when `holder` is a chunk. A missing
  // 'data' is no text, so it falls through to the list branch as an empty list and fails the count
  // below unless no cells are expected.
  const Json data = holder.value("data", Json());
  if (data.is_string()) {
    return DecodeLayerData(data.get<std::string>(), Get<std::string>(layer_node, "encoding", where, "base64"),
                           Get<std::string>(layer_node, "compression", where), cells, layer);
  }
  const Json& list = List(holder, "data", where);
  // A 3 by 2 layer needs exactly 6 numbers; 5 or 7 are refused, so later code can find a cell by
  // row and column without going past the end.
  if (list.size() != cells) throw CellCountError(where, list.size(), cells);
  std::vector<uint32_t> gids;
  gids.reserve(cells);
  for (const Json& gid : list) {
    // The range has to be that of uint32_t, not int, because the flip and rotation bits sit at the
    // top: tile 1 with the highest bit set is 2147483649.
    if (!FitsInteger<uint32_t>(gid)) throw TiledError(where + ": its data holds something that is not a tile number");
    gids.push_back(gid.get<uint32_t>());
  }
  return gids;
}

// What every kind of layer shares: its name, its look within its groups and
// its properties, which mean nothing to Talvon.
TiledLayer StartLayer(const Json& node, const TiledLook& outer, std::vector<AttributeRule> rules, const char* kind,
                      TiledNotices& notices) {
  TiledLayer layer;
  layer.name = Get<std::string>(node, "name", "a layer");
  const std::string where = Named(kind, layer.name);
  rules.insert(rules.end(), {"type", "properties", "propertytypes"});
  CheckKeys(node, rules, where, notices);
  // Opaque white is the neutral tint, as colours are multiplied by it, so a layer without a tint
  // keeps the look of its group.
  const RGBA tint = node.contains("tintcolor") ? ParseTiledColor(Get<std::string>(node, "tintcolor", where), where)
                                               : RGBA{255, 255, 255, 255};
  // A missing opacity means 1, fully drawn, and not Get's usual 0, which would make the layer
  // invisible.
  layer.look = Within(outer, Get<double>(node, "opacity", where, 1), tint, Get<double>(node, "offsetx", where),
                      Get<double>(node, "offsety", where));
  if (!ReadProperties(node, where, notices).empty()) {
    notices.warnings.push_back(where + ": its properties mean nothing to Talvon");
  }
  return layer;
}

TiledLayer ReadTileLayer(const Json& node, const TiledLook& outer, TiledMap& map, long long& cells) {
  TiledLayer layer = StartLayer(
      node, outer, LayerRules({"data", "encoding", "compression", "chunks", "startx", "starty"}), "layer", map.notices);
  const std::string where = Named("layer", layer.name);
  // A fixed-size map gets one chunk at (0, 0) covering it all, so users of TiledLayer deal with
  // chunks in both cases. The layer's stated size is checked first, because the map's size is what
  // the data is measured against.
  if (!map.infinite) {
    CheckLayerSize(Get<int>(node, "width", where), Get<int>(node, "height", where), layer.name, map);
    TiledChunk& whole = layer.chunks.emplace_back();
    whole.width = map.width;
    whole.height = map.height;
    // `cells` is one running total for the whole map, passed by reference through the groups. It
    // is counted before the data is decoded. Widening to size_t before the product keeps it from
    // overflowing int.
    CountCells(cells, size_t(map.width) * map.height);
    whole.gids = ReadCells(node, node, size_t(map.width) * map.height, layer.name);
    return layer;
  }
  // An infinite layer without 'chunks' is allowed and has no cells.
  for (const Json& element : Objects(node, "chunks", where)) {
    CheckKeys(element, {"x", "y", "width", "height", "data"}, where, map.notices);
    TiledChunk& chunk = layer.chunks.emplace_back();
    chunk.x = Get<int>(element, "x", where);
    chunk.y = Get<int>(element, "y", where);
    chunk.width = Get<int>(element, "width", where);
    chunk.height = Get<int>(element, "height", where);
    // Comes before the product below, since a negative int converted to size_t would become a huge
    // number.
    CheckChunk(chunk, layer.name);
    CountCells(cells, size_t(chunk.width) * chunk.height);
    // The chunk holds the data while the layer's node says how it is encoded, hence the two nodes.
    chunk.gids = ReadCells(element, node, size_t(chunk.width) * chunk.height, layer.name);
  }
  return layer;
}

// The keys of a map's object; a template's object has all but 'template'.
std::vector<AttributeRule> ObjectKeys(std::vector<AttributeRule> extra = {}) {
  extra.insert(extra.end(), {"point", "ellipse", "properties", "propertytypes", "polygon", "polyline", "text"});
  return ObjectRules(std::move(extra));
}

// The object of the template an object names, `from` saying where it is and
// which tileset its tile counts in; an empty object when it names none.
Json TemplateObject(const Json& node, const std::string& where, TiledMap& map, TiledTemplate& from) {
  const std::string source = Get<std::string>(node, "template", where);
  // `from` keeps its defaults here, and the empty object returned has no gid, so the caller needs
  // no special case for objects without a template.
  if (source.empty()) return Json::object();
  // Replaces the whole of `from`, so the tileset fields must be filled in after this call.
  from = OpenTemplate(source, where, map);
  const Json file = LoadJson(from.file);
  const std::string in = "template '" + Excerpt(source) + "'";
  CheckKeys(file, {{"type", "template"}, "object", "tileset"}, in, map.notices);
  if (const auto tileset = file.find("tileset"); tileset != file.end()) {
    if (!tileset->is_object()) throw TiledError(in + ": 'tileset' must be an object");
    CheckKeys(*tileset, {"firstgid", "source"}, in, map.notices);
    from.tileset_first_gid = Get<long long>(*tileset, "firstgid", in, 1);
    from.tileset_source = Get<std::string>(*tileset, "source", in);
  }
  const auto object = file.find("object");
  // A template without an object is refused, because an empty result would look the same as no
  // template at all.
  if (object == file.end() || !object->is_object()) throw TiledError(in + ": 'object' must be an object");
  return *object;
}

// An object of a template takes the template's object for what it doesn't set itself.
TiledObject ReadObject(const Json& node, const std::string& layer, size_t index, TiledMap& map) {
  const std::string id = node.contains("id") ? Text(node.at("id")) : "";
  TiledTemplate from;
  // `from` is filled in by this call and is needed further down to translate the template's gid.
  // The place given here can use just the object's own name, as the template's isn't known yet.
  const Json base = TemplateObject(
      node, ObjectWhere(Get<std::string>(node, "name", Named("layer", layer)), id, index, layer), map, from);
  // Lays the object's keys over the template's: with width 16 and height 16 in the template and
  // width 24 in the object, the result is 24 by 16. A key the object sets to null also hides the
  // template's value and then reads as missing.
  Json settings = base;
  for (const auto& [key, value] : node.items()) settings[key] = value;
  TiledObject object;
  // Named again from the merged settings, so an object that takes its name from the template is
  // called by it in later messages.
  object.where = ObjectWhere(Get<std::string>(settings, "name", Named("layer", layer)), id, index, layer);
  // The two nodes are checked apart because 'template' belongs to the object alone; in the merged
  // settings a template naming another template would go unnoticed.
  CheckKeys(node, ObjectKeys({"template"}), object.where, map.notices);
  CheckKeys(base, ObjectKeys(), object.where, map.notices);
  // When both keys are present, 'class' wins, even if it came from the template and 'type' from
  // the object.
  object.type = settings.contains("class") ? Get<std::string>(settings, "class", object.where)
                                           : Get<std::string>(settings, "type", object.where);
  object.x = Get<double>(settings, "x", object.where);
  object.y = Get<double>(settings, "y", object.where);
  object.width = Get<double>(settings, "width", object.where);
  object.height = Get<double>(settings, "height", object.where);
  object.rotation = Get<double>(settings, "rotation", object.where);
  object.point = Get<bool>(settings, "point", object.where);
  object.hidden = !Get<bool>(settings, "visible", object.where, true);
  // The object's own gid counts in the map's tilesets, its template's in the template's.
  object.gid = node.contains("gid") ? Get<uint32_t>(node, "gid", object.where)
                                    : MapGid(from, Get<uint32_t>(base, "gid", object.where), object.where, map);
  // Records what kind of region this is and leaves its corners or text unread. Should several keys
  // be present, the last in this list wins.
  for (const char* region : {"polygon", "polyline", "text"}) {
    if (settings.contains(region)) object.shape = DescribeElement(region);
  }
  // Read from the two nodes and not from the merged settings, where the object's 'properties' list
  // would have replaced the template's as a whole. With {a, b} in the template and {b} in the
  // object, the result has the object's b and the template's a.
  object.properties = WithTemplateProperties(ReadProperties(node, object.where, map.notices),
                                             ReadProperties(base, object.where, map.notices));
  return object;
}

TiledLayer ReadImageLayer(const Json& node, const TiledLook& outer, TiledMap& map) {
  TiledLayer layer =
      StartLayer(node, outer, ImageLayerRules({"image", "imagewidth", "imageheight", "transparentcolor"}),
                 "image layer", map.notices);
  layer.is_image = true;
  const std::string where = Named("image layer", layer.name);
  const std::string image = Get<std::string>(node, "image", where);
  // Without a picture the path stays empty instead of being joined with the map's directory.
  if (!image.empty()) layer.image = Beside(map.path, image);
  if (node.contains("transparentcolor")) {
    layer.has_transparent_color = true;
    layer.transparent_color = ParseTiledColor(Get<std::string>(node, "transparentcolor", where), where);
  }
  return layer;
}

// A layer that doesn't say is visible, hence the fallback of true.
bool Visible(const Json& node) { return Get<bool>(node, "visible", "a layer", true); }

// The visible layers of `parent` (the map or a group), groups flattened into
// the layers they hold.
void ReadLayers(const Json& parent, const TiledLook& look, int depth, TiledMap& map, long long& cells) {
  for (const Json& node : Objects(parent, "layers", "map '" + map.path + "'")) {
    // Skipped before anything else is read, so unsupported features in a hidden layer don't refuse
    // the map and its cells aren't counted. A hidden group takes everything inside it along.
    if (!Visible(node)) continue;
    const std::string type = Get<std::string>(node, "type", "a layer");
    const std::string name = Get<std::string>(node, "name", "a layer");
    if (type == "tilelayer") {
      map.layers.push_back(ReadTileLayer(node, look, map, cells));
    } else if (type == "objectgroup") {
      TiledLayer layer = StartLayer(node, look, ObjectLayerRules({"objects"}), "object layer", map.notices);
      layer.is_objects = true;
      for (const Json& object : Objects(node, "objects", Named("object layer", name))) {
        // The size before adding, plus one, numbers the objects from 1, which tells apart those
        // that have neither name nor id in messages.
        layer.objects.push_back(ReadObject(object, name, layer.objects.size() + 1, map));
      }
      map.layers.push_back(std::move(layer));
    } else if (type == "imagelayer") {
      map.layers.push_back(ReadImageLayer(node, look, map));
    } else if (type == "group") {
      // A group is read for its checks and its look and is not added to the map; its layers are
      // added in its place, which keeps the drawing order.
      const TiledLayer group = StartLayer(node, look, LayerRules({"layers"}), "group", map.notices);
      // Groups directly in the map are met at depth 0, so 32 nested groups pass and the 33rd, met
      // at depth 32, is refused. The limit also bounds the recursion below.
      if (depth >= kMaxGroupDepth) {
        throw TiledError(Named("group", name) + ": groups nest more than " + std::to_string(kMaxGroupDepth) + " deep");
      }
      // Passing group.look, which already includes the looks of the groups around it, is what
      // carries opacity, tint and offsets down to the layers.
      ReadLayers(node, group.look, depth + 1, map, cells);
    } else {
      throw TiledError(Named("layer", name) + ": " + DescribeElement(type) + " is not supported");
    }
  }
}

TiledMap ReadMapObject(const Json& node, const std::string& path) {
  const std::string where = "map '" + path + "'";
  TiledMap map;
  CheckKeys(node, MapRules({{"type", "map"}, "layers", "tilesets", "properties", "propertytypes", "editorsettings"}),
            where, map.notices);
  // Set before the tilesets and layers are read, as both use map.path to find files and to name
  // the map in messages.
  map.path = path;
  map.width = Get<int>(node, "width", where);
  map.height = Get<int>(node, "height", where);
  map.infinite = Get<bool>(node, "infinite", where);
  map.tile_width = Get<int>(node, "tilewidth", where);
  map.tile_height = Get<int>(node, "tileheight", where);
  // Done before any layer is read, because layers multiply the map's width and height to size
  // their data.
  CheckMapSize(map);
  map.properties = ReadProperties(node, where, map.notices);
  // Tilesets must precede layers: a tile object from a template has its gid translated by MapGid,
  // which looks for the tile in the map's tilesets.
  ReadMapTilesets(node, map);
  const Json& layers = Objects(node, "layers", where);
  if (!map.infinite) {
    // Counts the tile layers directly in the map, hidden ones included; those inside groups are
    // not part of this number.
    CheckTileLayerCount(map, std::count_if(layers.begin(), layers.end(), [](const Json& layer) {
                          return Get<std::string>(layer, "type", "a layer") == "tilelayer";
                        }));
  }
  // Starts the total that the tile layers of all depths add to.
  long long cells = 0;
  ReadLayers(node, TiledLook{}, 0, map, cells);
  return map;
}

// A value of the wrong kind where an object or list belongs (a layer that is
// a number) makes nlohmann-json throw; it is the file's fault like any other.
template <typename Read>
auto Guarded(const std::string& path, Read read) {
  // A TiledError passes through unchanged, since it is no Json::exception, and keeps its more
  // exact message. Returning the call directly lets the same template serve readers that return
  // nothing.
  try {
    return read();
  } catch (const Json::exception& problem) {
    throw TiledError("'" + Excerpt(path) + "' is not laid out as Tiled writes it (" + problem.what() + ")");
  }
}

}  // namespace

TiledMap ReadTiledJson(const std::string& path) {
  // Loading happens inside the guarded call too, so library exceptions from either step name the
  // same file.
  return Guarded(path, [&] { return ReadMapObject(LoadJson(path), path); });
}

void ReadTsj(const std::string& path, TiledTileset& tileset, TiledNotices& notices) {
  // Fills the caller's tileset in place, so its first_gid survives. If this throws, the tileset
  // may be left partly filled.
  Guarded(path, [&] { ReadTilesetObject(LoadJson(path), path, tileset, notices); });
}

}  // namespace talvon::tool
