// Tiled's XML formats: maps (.tmx) and tilesets (.tsx), read with pugixml.
#include <pugixml.hpp>

#include <cstring>
#include <iterator>

#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/InputFiles.h"
#include "tools/talvon-tool/TiledMap.h"
#include "tools/talvon-tool/TiledRules.h"

namespace talvon::tool {

namespace {

// The fallback stands in for an absent attribute; one that is present but empty comes back as "".
std::string Attribute(const pugi::xml_node& node, const char* name, const char* fallback = "") {
  const pugi::xml_attribute attribute = node.attribute(name);
  return attribute ? attribute.value() : fallback;
}

// Every attribute must be one the rules name, and hold its rule's value
// where the rule has one.
void CheckAttributes(const pugi::xml_node& node, const std::vector<AttributeRule>& rules, const std::string& where,
                     TiledNotices& notices) {
  // A null node has no attributes, so callers can pass the result of child() without testing that
  // the element exists.
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    CheckSetting(rules, attribute.name(), attribute.value(), where, notices);
  }
}

// Every child element must be one of these names.
void CheckChildren(const pugi::xml_node& node, std::initializer_list<const char*> allowed, const std::string& where) {
  for (const pugi::xml_node& child : node.children()) {
    // Text, whitespace and comments between elements are not elements and pass.
    if (child.type() != pugi::node_element) continue;
    bool known = false;
    // An empty list allows nothing, so any child element at all is refused.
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
  // load_buffer parses a copy of its own, so the document stays valid after bytes is gone.
  const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
  if (!result) {
    throw TiledError("'" + Excerpt(path) + "' is not readable XML (" + result.description() + " at byte " +
                     std::to_string(result.offset) + ")");
  }
  // Callers take child(root) from the returned document without testing it and rely on this check.
  if (!document.child(root)) throw TiledError("'" + Excerpt(path) + "' has no <" + root + "> element");
  return document;
}

TiledProperties ReadProperties(const pugi::xml_node& owner, const std::string& where, TiledNotices& notices) {
  TiledProperties properties;
  // Both a null owner, such as the base of an object without a template, and a missing
  // <properties> give a null node here, and the result is an empty list.
  const pugi::xml_node list = owner.child("properties");
  CheckChildren(list, {"property"}, where);
  for (const pugi::xml_node& property : list.children("property")) {
    CheckAttributes(property, {{"name"}, {"type"}, {"value"}, {"propertytype"}}, where, notices);
    // Tiled leaves the type out for strings. The propertytype attribute passes the check above but
    // isn't kept.
    const std::string type = Attribute(property, "type", "string");
    // Multi-line strings are the element's text instead of a value.
    const std::string value = property.attribute("value") ? Attribute(property, "value") : property.text().get();
    properties.push_back({Attribute(property, "name"), type, value});
  }
  return properties;
}

// A collision shape, or none for one that encloses nothing (a polyline, a
// point), which is left out with a warning.
void ReadShape(const pugi::xml_node& object, const std::string& where, TiledTile& tile, TiledNotices& notices) {
  // The rules with a value refuse what the shape can't carry: a type or class that isn't empty, a
  // rotation or a hidden state. As numbers compare by value, a rotation of "0.0" still passes.
  CheckAttributes(object,
                  {{"id"},
                   {"name"},
                   {"type", ""},
                   {"class", ""},
                   {"x"},
                   {"y"},
                   {"width"},
                   {"height"},
                   {"rotation", "0"},
                   {"visible", "1"}},
                  where, notices);
  CheckChildren(object, {"ellipse", "polygon", "polyline", "point", "text", "properties"}, where);
  // Allowed in the list above just so that it gets this more telling message.
  if (object.child("properties")) throw TiledError(where + ": properties of a collision shape are not supported");
  for (const char* open : {"polyline", "point", "text"}) {
    if (!object.child(open)) continue;
    notices.warnings.push_back(where + ": " + DescribeElement(open) + " encloses nothing to block; left out");
    return;
  }
  // Added after the return for open shapes, so those leave no empty entry behind in tile.shapes.
  TiledShape& shape = tile.shapes.emplace_back();
  shape.x = object.attribute("x").as_double();
  shape.y = object.attribute("y").as_double();
  shape.width = object.attribute("width").as_double();
  shape.height = object.attribute("height").as_double();
  // Without an ellipse or polygon child the kind stays as TiledShape sets it.
  if (object.child("ellipse")) shape.kind = TiledShape::kEllipse;
  if (const pugi::xml_node polygon = object.child("polygon")) {
    shape.kind = TiledShape::kPolygon;
    // The points come back with the shape's x and y already added, so whoever uses them must not
    // add that position again.
    shape.points = ParsePoints(Attribute(polygon, "points"), shape.x, shape.y, where);
  }
}

TiledTile ReadTile(const pugi::xml_node& node, const std::string& file, const std::string& tileset,
                   TiledNotices& notices) {
  TiledTile tile;
  tile.id = node.attribute("id").as_int();
  // The description grows inwards: a shape's message begins "collision shape 3 of tile 5 of" and
  // goes on with the tileset.
  const std::string where = "tile " + std::to_string(tile.id) + " of " + Named("tileset", tileset);
  CheckAttributes(node, {{"id"}, {"type"}, {"class"}, {"probability"}, {"x"}, {"y"}, {"width"}, {"height"}}, where,
                  notices);
  CheckChildren(node, {"properties", "animation", "objectgroup", "image"}, where);
  tile.properties = ReadProperties(node, where, notices);
  // The tile's x, y, width and height are read just for a tile with an image of its own; those
  // that are absent become 0.
  if (const pugi::xml_node image = node.child("image")) {
    CheckAttributes(image, {{"source"}, {"width"}, {"height"}, {"format"}}, where, notices);
    tile.image = Beside(file, Attribute(image, "source"));
    tile.x = node.attribute("x").as_int();
    tile.y = node.attribute("y").as_int();
    tile.width = node.attribute("width").as_int();
    tile.height = node.attribute("height").as_int();
  }
  // A tile without an animation gives a null node and so no frames. The others keep the order of
  // the document.
  for (const pugi::xml_node& frame : node.child("animation").children("frame")) {
    tile.animation.push_back({frame.attribute("tileid").as_int(), frame.attribute("duration").as_int()});
  }
  const pugi::xml_node group = node.child("objectgroup");
  CheckChildren(group, {"object"}, where);
  for (const pugi::xml_node& object : group.children("object")) {
    ReadShape(object, "collision shape " + Excerpt(Attribute(object, "id")) + " of " + where, tile, notices);
  }
  return tile;
}

// The parts of a tileset element that are the same inside a map and in a .tsx.
void ReadTilesetElement(const pugi::xml_node& node, const std::string& file, TiledTileset& tileset,
                        TiledNotices& notices) {
  // Leaves first_gid alone, as that belongs to the map's element and ReadMapTilesets sets it. The
  // file argument is the document the element stands in, the map or the .tsx, because image paths
  // are taken relative to it.
  tileset.name = Attribute(node, "name");
  const std::string where = Named("tileset", tileset.name);
  // The rules include firstgid and source, so one list serves both a tileset inside a map and one
  // in a .tsx.
  CheckAttributes(node, TilesetRules(), where, notices);
  // Of these, grid, transformations, wangsets and terraintypes are accepted but not read; an
  // element outside the list stops the import.
  CheckChildren(node,
                {"image", "tile", "properties", "grid", "transformations", "wangsets", "terraintypes", "tileoffset"},
                where);
  // The properties are read for their checks and to learn whether there are any; the values are
  // dropped.
  if (!ReadProperties(node, where, notices).empty()) {
    notices.warnings.push_back(where + ": its properties mean nothing to Talvon");
  }
  // A missing <tileoffset> gives a null node, whose attributes read as 0, which means no offset.
  const pugi::xml_node offset = node.child("tileoffset");
  CheckAttributes(offset, {{"x"}, {"y"}}, where, notices);
  tileset.offset_x = offset.attribute("x").as_int();
  tileset.offset_y = offset.attribute("y").as_int();
  tileset.alignment = Attribute(node, "objectalignment");
  tileset.tile_width = node.attribute("tilewidth").as_int();
  tileset.tile_height = node.attribute("tileheight").as_int();
  tileset.tile_count = node.attribute("tilecount").as_int();
  tileset.columns = node.attribute("columns").as_int();
  tileset.margin = node.attribute("margin").as_int();
  tileset.spacing = node.attribute("spacing").as_int();
  const pugi::xml_node image = node.child("image");
  // A tileset may lack an image of its own, when its tiles each bring one; ReadTile picks those
  // up.
  if (image) {
    CheckAttributes(image, {{"source"}, {"width"}, {"height"}, {"trans"}, {"format"}}, where, notices);
    tileset.image = Beside(file, Attribute(image, "source"));
    if (image.attribute("trans")) {
      // The flag tells a colour that was set from the field's initial value, so both must be set
      // together.
      tileset.has_transparent_color = true;
      tileset.transparent_color = ParseTiledColor(Attribute(image, "trans"), where);
    }
  }
  for (const pugi::xml_node& tile : node.children("tile")) {
    tileset.tiles.push_back(ReadTile(tile, file, tileset.name, notices));
  }
}

void ReadMapTilesets(const pugi::xml_node& node, TiledMap& map) {
  for (const pugi::xml_node& element : node.children("tileset")) {
    TiledTileset& tileset = map.tilesets.emplace_back();
    // Global ids are unsigned 32-bit numbers, so this is read wider than an int: a value above
    // 2147483647 would not fit one. A missing firstgid counts as 1.
    tileset.first_gid = element.attribute("firstgid").as_llong(1);
    const std::string source = Attribute(element, "source");
    if (source.empty()) {
      ReadTilesetElement(element, map.path, tileset, map.notices);
    } else {
      // The index is that of the entry just added, 0 for the first tileset. The call gets the map
      // along with a reference into map.tilesets, so it must not add to that list while it uses
      // the reference: growth could move the entry.
      ReadExternalTileset(source, map.tilesets.size() - 1, map, tileset);
    }
  }
}

// The cells of `holder` (the layer's <data>, or one of its chunks) as `data` encodes them.
std::vector<uint32_t> ReadCells(const pugi::xml_node& holder, const pugi::xml_node& data, size_t cells,
                                const std::string& layer) {
  // The encoding stands on <data> even when the cells stand in a <chunk>, which is why the two
  // nodes come separately. For a map of fixed size they are the same node.
  if (!data.attribute("encoding")) {
    // The oldest form: a <tile gid="..."/> element per cell.
    std::vector<uint32_t> gids;
    for (const pugi::xml_node& tile : holder.children("tile")) {
      // Stops at the first surplus cell instead of collecting them all. For a layer of 100 cells
      // the 101st element throws and reports 101, however many follow.
      if (gids.size() == cells) throw CellCountError(Named("layer", layer), cells + 1, cells);
      // A <tile> without a gid reads as 0, Tiled's number for an empty cell.
      gids.push_back(tile.attribute("gid").as_uint());
    }
    if (gids.size() != cells) throw CellCountError(Named("layer", layer), gids.size(), cells);
    return gids;
  }
  return DecodeLayerData(holder.text().get(), Attribute(data, "encoding"), Attribute(data, "compression"), cells,
                         layer);
}

// What every kind of layer shares: its name, its look within its groups and
// its properties, which mean nothing to Talvon.
TiledLayer StartLayer(const pugi::xml_node& node, const TiledLook& outer, const std::vector<AttributeRule>& rules,
                      const char* kind, TiledNotices& notices) {
  TiledLayer layer;
  layer.name = Attribute(node, "name");
  const std::string where = Named(kind, layer.name);
  // The caller chooses the rules and the kind, so the same code serves tile, object and image
  // layers and groups, each with messages that name it rightly.
  CheckAttributes(node, rules, where, notices);
  const RGBA tint =
      node.attribute("tintcolor") ? ParseTiledColor(Attribute(node, "tintcolor"), where) : RGBA{255, 255, 255, 255};
  // Absent settings take neutral values: opacity 1, an opaque white tint and no offset. Within
  // combines them with the look of the groups around this layer.
  layer.look = Within(outer, node.attribute("opacity").as_double(1), tint, node.attribute("offsetx").as_double(),
                      node.attribute("offsety").as_double());
  if (!ReadProperties(node, where, notices).empty()) {
    notices.warnings.push_back(where + ": its properties mean nothing to Talvon");
  }
  return layer;
}

TiledLayer ReadTileLayer(const pugi::xml_node& node, const TiledLook& outer, TiledMap& map, long long& cells) {
  TiledLayer layer = StartLayer(node, outer, LayerRules(), "layer", map.notices);
  const std::string where = Named("layer", layer.name);
  CheckChildren(node, {"data", "properties"}, where);
  const pugi::xml_node data = node.child("data");
  CheckAttributes(data, {{"encoding"}, {"compression"}}, where, map.notices);
  if (!map.infinite) {
    // A missing width or height reads as 0, which never equals the map's size and is refused here.
    CheckLayerSize(node.attribute("width").as_int(), node.attribute("height").as_int(), layer.name, map);
    // A map of fixed size gets a single chunk covering the whole layer, so both kinds of map yield
    // the same structure.
    TiledChunk& whole = layer.chunks.emplace_back();
    whole.width = map.width;
    whole.height = map.height;
    // Counted before ReadCells, so a map over the limit is refused before the layer is decoded.
    // The cast makes the product a size_t instead of an int.
    CountCells(cells, size_t(map.width) * map.height);
    // A layer without <data> ends up here with a null node: no encoding, no <tile> elements, and
    // so a cell count error of 0 against the expected number.
    whole.gids = ReadCells(data, data, size_t(map.width) * map.height, layer.name);
    return layer;
  }
  // An infinite map keeps its cells in chunks; the layer's own width and height are not compared
  // with the map's here.
  CheckChildren(data, {"chunk"}, where);
  for (const pugi::xml_node& element : data.children("chunk")) {
    CheckAttributes(element, {{"x"}, {"y"}, {"width"}, {"height"}}, where, map.notices);
    TiledChunk& chunk = layer.chunks.emplace_back();
    chunk.x = element.attribute("x").as_int();
    chunk.y = element.attribute("y").as_int();
    chunk.width = element.attribute("width").as_int();
    chunk.height = element.attribute("height").as_int();
    // Must come before the products below: a negative width turned into a size_t would become a
    // huge count.
    CheckChunk(chunk, layer.name);
    CountCells(cells, size_t(chunk.width) * chunk.height);
    // The text comes from the chunk, the encoding and compression from the <data> around it.
    chunk.gids = ReadCells(element, data, size_t(chunk.width) * chunk.height, layer.name);
  }
  return layer;
}

// An object of a template takes the template's object for what it doesn't set itself.
class ObjectSettings {
 public:
  // Keeps a reference to node, which must live as long as this object does.
  ObjectSettings(const pugi::xml_node& node, TiledMap& map, const std::string& where) : node_(node) {
    const std::string source = node.attribute("template").value();
    // Without a template base_ stays a null node, so each lookup that falls through to it finds
    // nothing and gives its default.
    if (source.empty()) return;
    from_ = OpenTemplate(source, where, map);
    template_ = LoadXml(from_.file, "template");
    const pugi::xml_node root = template_.child("template");
    const std::string in = "template '" + Excerpt(source) + "'";
    // With no rules at all, any attribute of <template> is noted as unknown, not refused.
    CheckAttributes(root, {}, in, map.notices);
    CheckChildren(root, {"tileset", "object"}, in);
    // child() returns the first match, so a second tileset would go unnoticed without this count.
    const auto tilesets = root.children("tileset");
    if (std::distance(tilesets.begin(), tilesets.end()) > 1) throw TiledError(in + ": it names more than one tileset");
    const pugi::xml_node tileset = root.child("tileset");
    CheckAttributes(tileset, {{"firstgid"}, {"source"}}, in, map.notices);
    CheckChildren(tileset, {}, in);
    // Template gids count from this number in the template's own tileset; Gid hands both on to
    // MapGid.
    from_.tileset_first_gid = tileset.attribute("firstgid").as_llong(1);
    from_.tileset_source = tileset.attribute("source").value();
    base_ = root.child("object");
  }
  // Presence decides, not value: an object with width="0" keeps that 0 even if its template has a
  // width of 32. Inside the class this name hides the free function Attribute.
  pugi::xml_attribute Attribute(const char* name) const {
    return node_.attribute(name) ? node_.attribute(name) : base_.attribute(name);
  }
  std::string Text(const char* name) const { return Attribute(name).value(); }
  // The object's child replaces the template's as a whole; the two are not merged.
  pugi::xml_node Child(const char* name) const { return node_.child(name) ? node_.child(name) : base_.child(name); }
  const pugi::xml_node& Base() const { return base_; }
  // The object's own gid counts in the map's tilesets, its template's in the template's.
  uint32_t Gid(const TiledMap& map, const std::string& where) const {
    if (node_.attribute("gid")) return node_.attribute("gid").as_uint();
    // Also reached when neither has a gid, with or without a template; MapGid then gets 0.
    return MapGid(from_, base_.attribute("gid").as_uint(), where, map);
  }

 private:
  const pugi::xml_node& node_;
  TiledTemplate from_;
  pugi::xml_document template_;
  // A handle into template_, which owns the nodes: if that document is replaced or destroyed, this
  // handle dangles.
  pugi::xml_node base_;
};

TiledObject ReadObject(const pugi::xml_node& node, const std::string& layer, size_t index, TiledMap& map) {
  const std::string id = Attribute(node, "id");
  // The template isn't loaded yet, so its errors can go by the object's own name alone. The line
  // after next builds the description again, where a name from the template can serve.
  const ObjectSettings settings(node, map, ObjectWhere(Attribute(node, "name"), id, index, layer));
  TiledObject object;
  object.where = ObjectWhere(settings.Text("name"), id, index, layer);
  // The template key is allowed on the object itself and not on the template's object, where it
  // would be noted as unknown.
  CheckAttributes(node, ObjectRules({"template"}), object.where, map.notices);
  CheckAttributes(settings.Base(), ObjectRules(), object.where, map.notices);
  CheckChildren(node, {"properties", "point", "ellipse", "polygon", "polyline", "text"}, object.where);
  CheckChildren(settings.Base(), {"properties", "point", "ellipse", "polygon", "polyline", "text"}, object.where);
  // Tiled has used both names for an object's type; class is preferred where it is present.
  object.type = settings.Attribute("class") ? settings.Text("class") : settings.Text("type");
  object.x = settings.Attribute("x").as_double();
  object.y = settings.Attribute("y").as_double();
  object.width = settings.Attribute("width").as_double();
  object.height = settings.Attribute("height").as_double();
  object.rotation = settings.Attribute("rotation").as_double();
  object.point = static_cast<bool>(settings.Child("point"));
  // A missing visible counts as 1. Hidden objects are kept and flagged, unlike hidden layers,
  // which ReadLayers skips.
  object.hidden = settings.Attribute("visible").as_int(1) == 0;
  object.gid = settings.Gid(map, object.where);
  for (const char* region : {"polygon", "polyline", "text"}) {
    // Just a description is kept, such as "a polygon"; the points of the region are not read.
    if (settings.Child(region)) object.shape = DescribeElement(region);
  }
  // The object's own properties come first, its template's second. Without a template the second
  // list is empty.
  object.properties = WithTemplateProperties(ReadProperties(node, object.where, map.notices),
                                             ReadProperties(settings.Base(), object.where, map.notices));
  return object;
}

TiledLayer ReadObjectLayer(const pugi::xml_node& node, const TiledLook& outer, TiledMap& map) {
  TiledLayer layer = StartLayer(node, outer, ObjectLayerRules(), "object layer", map.notices);
  layer.is_objects = true;
  CheckChildren(node, {"object", "properties"}, Named("object layer", layer.name));
  for (const pugi::xml_node& object : node.children("object")) {
    // The index is counted from 1, so the first object of a layer is number 1 in messages.
    layer.objects.push_back(ReadObject(object, layer.name, layer.objects.size() + 1, map));
  }
  return layer;
}

TiledLayer ReadImageLayer(const pugi::xml_node& node, const TiledLook& outer, TiledMap& map) {
  TiledLayer layer = StartLayer(node, outer, ImageLayerRules(), "image layer", map.notices);
  layer.is_image = true;
  const std::string where = Named("image layer", layer.name);
  CheckChildren(node, {"image", "properties"}, where);
  const pugi::xml_node image = node.child("image");
  CheckAttributes(image, {{"source"}, {"width"}, {"height"}, {"trans"}, {"format"}}, where, map.notices);
  // Without a source the image field stays untouched, so that a missing path is not turned into
  // one beside the map.
  if (image.attribute("source")) layer.image = Beside(map.path, Attribute(image, "source"));
  if (image.attribute("trans")) {
    layer.has_transparent_color = true;
    layer.transparent_color = ParseTiledColor(Attribute(image, "trans"), where);
  }
  return layer;
}

bool Visible(const pugi::xml_node& node) { return node.attribute("visible").as_int(1) != 0; }

// The visible layers of `parent` (the map or a group), groups flattened into
// the layers they hold.
void ReadLayers(const pugi::xml_node& parent, const TiledLook& look, int depth, TiledMap& map, long long& cells) {
  // Layers are appended in document order, with a group's layers in the group's place: A, a group
  // of B and C, then D gives A, B, C, D.
  for (const pugi::xml_node& child : parent.children()) {
    // A hidden layer is skipped before it is checked, decoded or counted, and a hidden group takes
    // everything inside it along.
    if (child.type() != pugi::node_element || !Visible(child)) continue;
    const std::string name = child.name();
    if (name == "layer") map.layers.push_back(ReadTileLayer(child, look, map, cells));
    if (name == "objectgroup") map.layers.push_back(ReadObjectLayer(child, look, map));
    if (name == "imagelayer") map.layers.push_back(ReadImageLayer(child, look, map));
    // Other elements, such as the map's tilesets, need nothing here; the parent's CheckChildren
    // has already refused the unsupported ones.
    if (name != "group") continue;
    // Used for its name and its look, which already includes the outer look, so nested groups add
    // up on the way down.
    const TiledLayer group = StartLayer(child, look, LayerRules(), "group", map.notices);
    const std::string where = Named("group", group.name);
    CheckChildren(child, {"layer", "objectgroup", "imagelayer", "group", "properties"}, where);
    // Bounds the recursion. A group directly under the map has depth 0, so exactly kMaxGroupDepth
    // levels are allowed and the next one throws.
    if (depth >= kMaxGroupDepth) {
      throw TiledError(where + ": groups nest more than " + std::to_string(kMaxGroupDepth) + " deep");
    }
    ReadLayers(child, group.look, depth + 1, map, cells);
  }
}

}  // namespace

TiledMap ReadTmx(const std::string& path) {
  const pugi::xml_document document = LoadXml(path, "map");
  const pugi::xml_node node = document.child("map");
  const std::string where = "map '" + path + "'";
  TiledMap map;
  CheckAttributes(node, MapRules(), where, map.notices);
  CheckChildren(node, {"properties", "tileset", "layer", "objectgroup", "imagelayer", "group", "editorsettings"},
                where);
  // Set before the tilesets and layers are read, since they resolve image paths against it.
  map.path = path;
  map.width = node.attribute("width").as_int();
  map.height = node.attribute("height").as_int();
  map.infinite = node.attribute("infinite").as_int() != 0;
  map.tile_width = node.attribute("tilewidth").as_int();
  map.tile_height = node.attribute("tileheight").as_int();
  // Must precede the layers: their cell products and size comparisons rely on sides from 1 to
  // 65535. It holds for infinite maps too.
  CheckMapSize(map);
  map.properties = ReadProperties(node, where, map.notices);
  // Tilesets come before the layers because an object with a template needs them: MapGid turns the
  // template's gid into one of this map's.
  ReadMapTilesets(node, map);
  if (!map.infinite) {
    const auto tile_layers = node.children("layer");
    // Counts the layers directly under the map, before any is decoded. Those inside groups are not
    // in this number and are caught by CountCells as they are read.
    CheckTileLayerCount(map, std::distance(tile_layers.begin(), tile_layers.end()));
  }
  // One total for the whole map, passed by reference through all groups, so that many small layers
  // or chunks can't exceed the limit together.
  long long cells = 0;
  ReadLayers(node, TiledLook{}, 0, map, cells);
  return map;
}

// Fills an entry the caller supplies and adds to the caller's notices; a first_gid set there
// beforehand is kept.
void ReadTsx(const std::string& path, TiledTileset& tileset, TiledNotices& notices) {
  const pugi::xml_document document = LoadXml(path, "tileset");
  ReadTilesetElement(document.child("tileset"), path, tileset, notices);
}

}  // namespace talvon::tool
