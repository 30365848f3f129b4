/*
 * Parses a map file into layers, entities and a tileset, and implements the layer's own editing.
 * MapFile::Read fills a temporary MapFile through ReadBody and moves it over this object only when
 * everything has been read. ReadBody goes strictly in file order: header, three strings, layers,
 * entities, then the tileset if it is embedded. Each helper takes its bytes from the one shared
 * reader and returns false when they run out, which ends the whole read.
 */
#include "resources/MapFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/host/GameFiles.h"

namespace talvon {

namespace {

constexpr size_t kHeaderSize = 256;
constexpr size_t kLayerHeaderSize = 30;
constexpr size_t kEntityHeaderSize = 16;
// The largest real map file: a tileset of all 65,535 tiles the format can
// number, at 32 x 32 pixels (64 megapixels in all, the image limit) with
// obstruction data for each, and room for layers and entities (a 1,024 x
// 1,024 map of 32 layers fills it). The cap bounds what a hostile file can
// make us hold.
constexpr size_t kMaxTilesetBytes = 256 + size_t{65535} * (32 + 32 * 32 * 5);
// A cell takes two bytes in the file, so 32 layers of 1,024 x 1,024 come to 64 MiB; the whole cap
// is about 386 MiB.
constexpr size_t kMaxMapFileBytes = kMaxTilesetBytes + (64u << 20);

struct MapHeader {
  uint8_t layer_count = 0;
  uint16_t entity_count = 0;
  uint16_t start_x = 0;
  uint16_t start_y = 0;
  uint8_t start_layer = 0;
  uint8_t start_direction = 0;
};

// The fields are packed: the entity count lies at offset 9.
bool ReadHeader(host::ByteReader& reader, MapHeader& header) {
  // Taking the full block at once leaves the reader at the first string and means the field reads
  // below can't run out of bytes.
  const uint8_t* bytes = reader.Take(kHeaderSize);
  if (!bytes || std::memcmp(bytes, ".rmp", 4) != 0) return false;
  host::ByteReader fields(bytes, kHeaderSize);
  uint16_t version = 0, string_count = 0;
  fields.Seek(4);
  fields.ReadU16(version);
  fields.Skip(1);
  fields.ReadU8(header.layer_count);
  fields.Skip(1);
  fields.ReadU16(header.entity_count);
  fields.ReadU16(header.start_x);
  fields.ReadU16(header.start_y);
  fields.ReadU8(header.start_layer);
  fields.ReadU8(header.start_direction);
  fields.ReadU16(string_count);
  // The count must be 3 because ReadBody reads exactly three strings: tileset, music and script.
  return version == 1 && string_count == 3;
}

bool ReadLayer(host::ByteReader& reader, MapLayer& layer) {
  // The name lies between the fixed header and the cells, so it is read before the fields are
  // decoded.
  const uint8_t* header = reader.Take(kLayerHeaderSize);
  std::string name;
  if (!header || !reader.ReadString16(name)) return false;
  host::ByteReader fields(header, kLayerHeaderSize);
  uint16_t width = 0, height = 0;
  fields.ReadU16(width);
  fields.ReadU16(height);
  for (int i = 0; i < 8; ++i) layer.values[i] = static_cast<int8_t>(header[6 + i]);

  // The cells must be in the file before any is allocated.
  const size_t cell_count = size_t{width} * height;
  const uint8_t* bytes = reader.Take(cell_count * 2);
  if (!bytes) return false;
  std::vector<int32_t> cells(cell_count);
  // Low byte first: 0x2C, 0x01 gives 44 + 256 = 300. Cells from a file lie in 0 to 65,535 and are
  // never negative.
  for (size_t i = 0; i < cell_count; ++i) cells[i] = bytes[2 * i] | bytes[2 * i + 1] << 8;
  layer.SetName(std::move(name));
  return layer.Assign(width, height, std::move(cells));
}

bool ReadWarp(host::ByteReader& reader, WarpEntity& warp) {
  int16_t values[3] = {};
  uint16_t fade = 0;
  if (!reader.ReadString16(warp.destination_map) || !reader.ReadI16(values[0]) || !reader.ReadI16(values[1]) ||
      !reader.ReadI16(values[2]) || !reader.ReadU16(fade)) {
    return false;
  }
  std::copy(values, values + 3, warp.values);
  warp.fade_duration = fade;
  return true;
}

// The second of the first three bytes is the direction; the fourth byte stands between the two
// later strings. Bytes 5, 2, 7 and then 9 give direction 2 and byte_values 5, 7, 9. The 16 bytes
// at the end are skipped so that the next entity header is read from the right place.
bool ReadPerson(host::ByteReader& reader, PersonEntity& person) {
  uint8_t bytes[4] = {};
  uint16_t words[2] = {};
  if (!reader.ReadString16(person.spriteset) || !reader.ReadBytes(bytes, 3) || !reader.ReadU16(words[0]) ||
      !reader.ReadU16(words[1]) || !reader.ReadString16(person.strings[0]) || !reader.ReadU8(bytes[3]) ||
      !reader.ReadString16(person.strings[1]) || !reader.Skip(16)) {
    return false;
  }
  person.byte_values[0] = bytes[0];
  person.direction = bytes[1];
  person.byte_values[1] = bytes[2];
  person.byte_values[2] = bytes[3];
  std::copy(words, words + 2, person.word_values);
  return true;
}

bool ReadTrigger(host::ByteReader& reader, TriggerEntity& trigger) { return reader.ReadString16(trigger.function); }

bool ReadDoodad(host::ByteReader& reader, DoodadEntity& doodad) {
  uint8_t obstructive = 0, activation = 0;
  if (!reader.ReadString16(doodad.spriteset) || !reader.ReadString16(doodad.function) || !reader.ReadU8(obstructive) ||
      !reader.ReadU8(activation) || !reader.Skip(14)) {
    return false;
  }
  // Any byte other than 0 counts as obstructive.
  doodad.obstructive = obstructive != 0;
  doodad.activation = activation;
  return true;
}

template <typename Entity>
MapEntityPtr ReadRecord(host::ByteReader& reader, bool (*read)(host::ByteReader&, Entity&)) {
  // Owned from the start, so a record whose reading fails halfway is deleted on return.
  MapEntityPtr entity(new Entity);
  return read(reader, static_cast<Entity&>(*entity)) ? std::move(entity) : nullptr;
}

// Reads one entity; an unknown type is only its header and adds nothing.
bool ReadEntity(host::ByteReader& reader, std::vector<MapEntityPtr>& entities) {
  const uint8_t* header = reader.Take(kEntityHeaderSize);
  if (!header) return false;
  host::ByteReader fields(header, kEntityHeaderSize);
  uint16_t x = 0, y = 0, layer = 0, type = 0;
  fields.ReadU16(x);
  fields.ReadU16(y);
  fields.ReadU16(layer);
  fields.ReadU16(type);

  MapEntityPtr entity;
  // The file numbers its types from 0, MapEntity::Kind from 1, so the two must not be mixed up.
  switch (type) {
    case 0:
      entity = ReadRecord(reader, ReadWarp);
      break;
    case 1:
      entity = ReadRecord(reader, ReadPerson);
      break;
    case 2:
      entity = ReadRecord(reader, ReadTrigger);
      break;
    case 3:
      entity = ReadRecord(reader, ReadDoodad);
      break;
    default:
      return true;
  }
  if (!entity) return false;
  // The record readers fill only their own part; the shared position comes from the header.
  entity->x = x;
  entity->y = y;
  entity->layer = layer;
  entities.push_back(std::move(entity));
  return true;
}

}  // namespace

// The records have no virtual destructor, so each must be deleted as its real type for its strings
// to be freed. A new kind needs a case here, or its entities leak.
void MapEntityDeleter::operator()(MapEntity* entity) const {
  switch (entity->kind) {
    case MapEntity::kWarp:
      delete static_cast<WarpEntity*>(entity);
      break;
    case MapEntity::kPerson:
      delete static_cast<PersonEntity*>(entity);
      break;
    case MapEntity::kTrigger:
      delete static_cast<TriggerEntity*>(entity);
      break;
    case MapEntity::kDoodad:
      delete static_cast<DoodadEntity*>(entity);
      break;
  }
}

// Negative sizes count as 0. Rows are copied one at a time because their starts move: from 3 x 2
// to 2 x 3, row 1 begins at index 3 in the old cells and at 2 in the new. Assign then raises the
// revision, even when the size stays the same.
void MapLayer::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<int32_t> resized(static_cast<size_t>(width) * height, 0);
  const int keep_width = std::min(width, width_);
  const int keep_height = std::min(height, height_);
  for (int y = 0; y < keep_height; ++y) {
    std::copy_n(cells_.begin() + static_cast<size_t>(y) * width_, keep_width,
                resized.begin() + static_cast<size_t>(y) * width);
  }
  Assign(width, height, std::move(resized));
}

bool MapLayer::Assign(int width, int height, std::vector<int32_t> cells) {
  // Negative sizes are refused before the cast, which would turn them into huge counts.
  if (width < 0 || height < 0 || cells.size() != static_cast<size_t>(width) * height) return false;
  width_ = width;
  height_ = height;
  cells_ = std::move(cells);
  ++revision_;
  return true;
}

bool MapFile::Read(const host::GameFiles& files, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!files.ReadWholeFile(path, bytes, kMaxMapFileBytes)) return false;
  host::ByteReader reader(bytes);
  return Read(reader);
}

bool MapFile::Read(host::ByteReader& reader) {
  MapFile parsed;
  bool embedded_tileset = false;
  // On failure this object is untouched, but the reader has already moved on.
  if (!parsed.ReadBody(reader, embedded_tileset)) return false;
  // With its tiles cleared such a map still reads successfully; HasUsableTiles is what turns it
  // down.
  if (!embedded_tileset) {
    // Only embedded tilesets exist; a named one leaves the map without tiles.
    parsed.tileset_ = std::move(tileset_);
    parsed.tileset_.Clear();
  }
  *this = std::move(parsed);
  return true;
}

// Expects a freshly made object and may leave it half filled on failure, which is why Read calls
// it on a temporary.
bool MapFile::ReadBody(host::ByteReader& reader, bool& embedded_tileset) {
  MapHeader header;
  std::string tileset_name;
  if (!ReadHeader(reader, header) || !reader.ReadString16(tileset_name) || !reader.ReadString16(music_) ||
      !reader.ReadString16(script_)) {
    return false;
  }
  start_x_ = header.start_x;
  start_y_ = header.start_y;
  start_layer_ = header.start_layer;
  start_direction_ = header.start_direction;

  // Every layer and entity header must be in the file before we make room.
  if (header.layer_count * kLayerHeaderSize + header.entity_count * kEntityHeaderSize > reader.Remaining()) {
    // At most 255 * 30 + 65,535 * 16 = 1,056,210 bytes are asked for here; names, cells and
    // records are checked as they are read.
    return false;
  }
  layers_.resize(header.layer_count);
  for (MapLayer& layer : layers_) {
    if (!ReadLayer(reader, layer)) return false;
  }
  // Entities of unknown type are not added, so fewer than this may end up in the list.
  entities_.reserve(header.entity_count);
  for (int i = 0; i < header.entity_count; ++i) {
    if (!ReadEntity(reader, entities_)) return false;
  }
  // An empty name means that the tileset follows the entities in this same file.
  embedded_tileset = tileset_name.empty();
  return !embedded_tileset || tileset_.Read(reader);
}

bool MapFile::HasUsableTiles() const {
  const long long tile_width = tileset_.GetTileWidth();
  const long long tile_height = tileset_.GetTileHeight();
  if (tileset_.GetTileCount() == 0 || tile_width <= 0 || tile_height <= 0) return false;
  for (const MapLayer& layer : layers_) {
    // The products are 64-bit, so they can't overflow before the comparison. A layer 65,535 cells
    // wide passes with tiles 32,768 wide (2,147,450,880) and fails with 32,769.
    if (layer.GetWidth() * tile_width > INT_MAX || layer.GetHeight() * tile_height > INT_MAX) return false;
  }
  return true;
}

}  // namespace talvon
