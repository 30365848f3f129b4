// Tiled's XML formats: maps (.tmx) and tilesets (.tsx), read with pugixml.
#include <pugixml.hpp>

#include <cstring>

#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/InputFiles.h"
#include "tools/talvon-tool/TiledMap.h"
#include "tools/talvon-tool/TiledRules.h"

namespace talvon::tool {

namespace {

std::string Attribute(const pugi::xml_node& node, const char* name, const char* fallback = "") {
  const pugi::xml_attribute attribute = node.attribute(name);
  return attribute ? attribute.value() : fallback;
}

// Every attribute must be one the rules name, and hold its rule's value
// where the rule has one.
void CheckAttributes(const pugi::xml_node& node, const std::vector<AttributeRule>& rules, const std::string& where) {
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    CheckSetting(rules, attribute.name(), attribute.value(), where);
  }
}

// Every child element must be one of these names.
void CheckChildren(const pugi::xml_node& node, std::initializer_list<const char*> allowed, const std::string& where) {
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    bool known = false;
    for (const char* name : allowed) known = known || !std::strcmp(child.name(), name);
    if (!known) throw TiledError(where + ": " + DescribeElement(child.name()) + " is not supported");
  }
}

// pugixml parses and frees a document without recursing, so elements nested
// however deep load; its node removal and XPath recurse, and the readers below
// use neither, only ever looking a fixed depth down.
pugi::xml_document LoadXml(const std::string& path, const char* root) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadInputFile(path, bytes, error)) throw TiledError(error);
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
  if (!result) {
    throw TiledError("'" + Excerpt(path) + "' is not readable XML (" + result.description() + " at byte " +
                     std::to_string(result.offset) + ")");
  }
  if (!document.child(root)) throw TiledError("'" + Excerpt(path) + "' has no <" + root + "> element");
  return document;
}

TiledProperties ReadProperties(const pugi::xml_node& owner, const std::string& where) {
  TiledProperties properties;
  const pugi::xml_node list = owner.child("properties");
  CheckChildren(list, {"property"}, where);
  for (const pugi::xml_node& property : list.children("property")) {
    CheckAttributes(property, {{"name"}, {"type"}, {"value"}, {"propertytype"}}, where);
    const std::string type = Attribute(property, "type", "string");
    // Multi-line strings are the element's text instead of a value.
    const std::string value = property.attribute("value") ? Attribute(property, "value") : property.text().get();
    properties.push_back({Attribute(property, "name"), type, value});
  }
  return properties;
}

TiledShape ReadShape(const pugi::xml_node& object, const std::string& where) {
  CheckAttributes(object, {{"id"}, {"name"}, {"type", ""}, {"class", ""}, {"x"}, {"y"}, {"width"}, {"height"},
                           {"rotation", "0"}, {"visible", "1"}},
                  where);
  CheckChildren(object, {"ellipse", "polygon", "properties"}, where);
  if (object.child("properties")) throw TiledError(where + ": properties of a collision shape are not supported");
  TiledShape shape;
  shape.x = object.attribute("x").as_double();
  shape.y = object.attribute("y").as_double();
  shape.width = object.attribute("width").as_double();
  shape.height = object.attribute("height").as_double();
  if (object.child("ellipse")) shape.kind = TiledShape::kEllipse;
  if (const pugi::xml_node polygon = object.child("polygon")) {
    shape.kind = TiledShape::kPolygon;
    shape.points = ParsePoints(Attribute(polygon, "points"), shape.x, shape.y, where);
  }
  return shape;
}

TiledTile ReadTile(const pugi::xml_node& node, const std::string& tileset) {
  TiledTile tile;
  tile.id = node.attribute("id").as_int();
  const std::string where = "tile " + std::to_string(tile.id) + " of " + Named("tileset", tileset);
  CheckAttributes(node, {{"id"}, {"type", ""}, {"class", ""}, {"probability"}}, where);
  CheckChildren(node, {"properties", "animation", "objectgroup"}, where);
  tile.properties = ReadProperties(node, where);
  for (const pugi::xml_node& frame : node.child("animation").children("frame")) {
    tile.animation.push_back({frame.attribute("tileid").as_int(), frame.attribute("duration").as_int()});
  }
  const pugi::xml_node group = node.child("objectgroup");
  CheckChildren(group, {"object"}, where);
  for (const pugi::xml_node& object : group.children("object")) {
    tile.shapes.push_back(ReadShape(object, "collision shape " + Excerpt(Attribute(object, "id")) + " of " + where));
  }
  return tile;
}

// The parts of a tileset element that are the same inside a map and in a .tsx.
void ReadTilesetElement(const pugi::xml_node& node, const std::string& file, TiledTileset& tileset) {
  tileset.name = Attribute(node, "name");
  const std::string where = Named("tileset", tileset.name);
  CheckAttributes(node, TilesetRules(), where);
  CheckChildren(node, {"image", "tile", "properties", "grid", "transformations", "wangsets", "terraintypes"}, where);
  if (node.child("properties")) throw TiledError(where + ": tileset properties are not supported");
  if (!node.child("image")) throw TiledError(where + ": a tileset of separate images is not supported (use one picture)");
  tileset.tile_width = node.attribute("tilewidth").as_int();
  tileset.tile_height = node.attribute("tileheight").as_int();
  tileset.tile_count = node.attribute("tilecount").as_int();
  tileset.columns = node.attribute("columns").as_int();
  tileset.margin = node.attribute("margin").as_int();
  tileset.spacing = node.attribute("spacing").as_int();
  const pugi::xml_node image = node.child("image");
  CheckAttributes(image, {{"source"}, {"width"}, {"height"}, {"trans"}, {"format"}}, where);
  tileset.image = Beside(file, Attribute(image, "source"));
  if (image.attribute("trans")) {
    tileset.has_transparent_color = true;
    tileset.transparent_color = ParseTiledColor(Attribute(image, "trans"), where);
  }
  for (const pugi::xml_node& tile : node.children("tile")) tileset.tiles.push_back(ReadTile(tile, tileset.name));
}

void ReadMapTileset(const pugi::xml_node& map, const std::string& path, TiledTileset& tileset) {
  const auto tilesets = map.children("tileset");
  const size_t count = std::distance(tilesets.begin(), tilesets.end());
  if (count != 1) {
    throw TiledError("'" + path + "' has " + std::to_string(count) +
                     " tilesets; a Talvon map has exactly one (merge them into one picture)");
  }
  const pugi::xml_node node = map.child("tileset");
  tileset.first_gid = node.attribute("firstgid").as_llong(1);
  const std::string source = Attribute(node, "source");
  if (source.empty()) return ReadTilesetElement(node, path, tileset);
  const std::string file = Beside(path, source);
  if (EndsWith(source, ".tsx")) return ReadTsx(file, tileset);
  ReadTsj(file, tileset);
}

TiledLayer ReadTileLayer(const pugi::xml_node& node, const TiledMap& map) {
  TiledLayer layer;
  layer.name = Attribute(node, "name");
  const std::string where = Named("layer", layer.name);
  CheckAttributes(node, LayerRules(), where);
  CheckChildren(node, {"data", "properties"}, where);
  if (!ReadProperties(node, where).empty()) throw TiledError(where + ": layer properties are not supported");
  layer.width = node.attribute("width").as_int();
  layer.height = node.attribute("height").as_int();
  CheckLayerSize(layer, map);
  const pugi::xml_node data = node.child("data");
  CheckAttributes(data, {{"encoding"}, {"compression"}}, where);
  if (data.child("chunk")) throw TiledError(where + ": infinite maps (chunked data) are not supported");
  const size_t cells = size_t(layer.width) * layer.height;
  if (!data.attribute("encoding")) {
    // The oldest form: a <tile gid="..."/> element per cell.
    for (const pugi::xml_node& tile : data.children("tile")) {
      if (layer.gids.size() == cells) throw CellCountError(where, cells + 1, cells);
      layer.gids.push_back(tile.attribute("gid").as_uint());
    }
    if (layer.gids.size() != cells) throw CellCountError(where, layer.gids.size(), cells);
    return layer;
  }
  layer.gids = DecodeLayerData(data.text().get(), Attribute(data, "encoding"), Attribute(data, "compression"), cells,
                               layer.name);
  return layer;
}

TiledObject ReadObject(const pugi::xml_node& node, const std::string& layer) {
  TiledObject object;
  object.where = Named("object", Attribute(node, "name")) + " (id " + Excerpt(Attribute(node, "id")) + ") in " +
                 Named("layer", layer);
  CheckAttributes(node, ObjectRules(), object.where);
  CheckChildren(node, {"properties", "point", "ellipse"}, object.where);
  object.type = node.attribute("class") ? Attribute(node, "class") : Attribute(node, "type");
  object.x = node.attribute("x").as_double();
  object.y = node.attribute("y").as_double();
  object.width = node.attribute("width").as_double();
  object.height = node.attribute("height").as_double();
  object.point = static_cast<bool>(node.child("point"));
  if (node.attribute("gid")) object.y -= object.height;  // a tile object stands on its y
  object.properties = ReadProperties(node, object.where);
  return object;
}

TiledLayer ReadObjectLayer(const pugi::xml_node& node) {
  TiledLayer layer;
  layer.is_objects = true;
  layer.name = Attribute(node, "name");
  const std::string where = Named("object layer", layer.name);
  CheckAttributes(node, ObjectLayerRules(), where);
  CheckChildren(node, {"object", "properties"}, where);
  if (!ReadProperties(node, where).empty()) throw TiledError(where + ": layer properties are not supported");
  for (const pugi::xml_node& object : node.children("object")) layer.objects.push_back(ReadObject(object, layer.name));
  return layer;
}

}  // namespace

TiledMap ReadTmx(const std::string& path) {
  const pugi::xml_document document = LoadXml(path, "map");
  const pugi::xml_node node = document.child("map");
  const std::string where = "map '" + path + "'";
  CheckAttributes(node, MapRules(), where);
  CheckChildren(node, {"properties", "tileset", "layer", "objectgroup", "editorsettings"}, where);
  TiledMap map;
  map.width = node.attribute("width").as_int();
  map.height = node.attribute("height").as_int();
  map.tile_width = node.attribute("tilewidth").as_int();
  map.tile_height = node.attribute("tileheight").as_int();
  CheckMapSize(map);
  map.properties = ReadProperties(node, where);
  ReadMapTileset(node, path, map.tileset);
  const auto tile_layers = node.children("layer");
  CheckTileLayerCount(map, std::distance(tile_layers.begin(), tile_layers.end()));
  for (const pugi::xml_node& child : node.children()) {
    if (!std::strcmp(child.name(), "layer")) map.layers.push_back(ReadTileLayer(child, map));
    if (!std::strcmp(child.name(), "objectgroup")) map.layers.push_back(ReadObjectLayer(child));
  }
  return map;
}

void ReadTsx(const std::string& path, TiledTileset& tileset) {
  const pugi::xml_document document = LoadXml(path, "tileset");
  ReadTilesetElement(document.child("tileset"), path, tileset);
}

}  // namespace talvon::tool
