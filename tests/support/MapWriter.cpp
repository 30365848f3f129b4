/*
 * Serialises a map description into the bytes of a map file, held in memory. EncodeMap appends to
 * one growing vector in file order: header, three strings, layers, entities and, when no tileset
 * is named, the tileset itself. The layer and entity helpers note where their record starts, so
 * that padding is measured within the record. Counts come from the vectors, but sizes and cells
 * are not compared, so a test can describe an inconsistent file.
 */
#include "support/MapWriter.h"

#include "support/LittleEndian.h"

namespace talvon::test {

namespace {

// Must run on an empty vector, since the padding counts from offset 0. The fields take 19 bytes
// before it. The layer count has one byte, so 255 is the most it can hold.
void AppendHeader(const MapFixture& map, std::vector<uint8_t>& out) {
  out.insert(out.end(), {'.', 'r', 'm', 'p'});
  PutLE(out, map.version, 2);
  out.push_back(0);
  PutLE(out, map.layers.size(), 1);
  out.push_back(0);
  PutLE(out, map.entities.size(), 2);  // offset 9: the header is packed
  PutLE(out, map.start_x, 2);
  PutLE(out, map.start_y, 2);
  out.push_back(map.start_layer);
  out.push_back(map.start_direction);
  PutLE(out, map.string_count, 2);
  PadTo(out, 0, 256);
}

void AppendLayer(const MapLayerFixture& layer, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  PutLE(out, layer.width, 2);
  PutLE(out, layer.height, 2);
  PutZeros(out, 2);
  for (int8_t value : layer.values) out.push_back(static_cast<uint8_t>(value));
  // Fourteen bytes come before this padding; a layer that starts at offset 300 has its name at
  // 330.
  PadTo(out, start, 30);
  PutString16(out, layer.name);
  for (uint16_t cell : layer.cells) PutLE(out, cell, 2);
}

void AppendEntity(const MapEntityFixture& entity, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  PutLE(out, entity.x, 2);
  PutLE(out, entity.y, 2);
  PutLE(out, entity.layer, 2);
  PutLE(out, entity.type, 2);
  PadTo(out, start, 16);
  switch (entity.type) {
    case 0:
      PutString16(out, entity.name);
      // The cast keeps the bit pattern: -1 becomes 65535, written as FF FF.
      for (int16_t value : entity.warp_values) PutLE(out, static_cast<uint16_t>(value), 2);
      PutLE(out, entity.fade, 2);
      break;
    case 1:
      PutString16(out, entity.name);
      out.insert(out.end(), {entity.person_bytes[0], entity.direction, entity.person_bytes[1]});
      PutLE(out, entity.person_words[0], 2);
      PutLE(out, entity.person_words[1], 2);
      PutString16(out, entity.person_strings[0]);
      out.push_back(entity.person_bytes[2]);
      PutString16(out, entity.person_strings[1]);
      PutZeros(out, 16);
      break;
    case 2:
      PutString16(out, entity.name);
      break;
    case 3:
      PutString16(out, entity.name);
      PutString16(out, entity.function);
      out.push_back(entity.obstructive ? 1 : 0);
      out.push_back(entity.activation);
      PutZeros(out, 14);
      break;
  }
}

}  // namespace

std::vector<uint8_t> EncodeMap(const MapFixture& map) {
  std::vector<uint8_t> out;
  AppendHeader(map, out);
  // These three strings are written whatever string_count says, so the two can be made to
  // disagree.
  PutString16(out, map.tileset_name);
  PutString16(out, map.music);
  PutString16(out, map.script);
  for (const MapLayerFixture& layer : map.layers) AppendLayer(layer, out);
  for (const MapEntityFixture& entity : map.entities) AppendEntity(entity, out);
  if (map.tileset_name.empty()) AppendTileset(map.tileset, out);
  return out;
}

MapLayerFixture FilledLayer(uint16_t width, uint16_t height, uint16_t tile) {
  MapLayerFixture layer;
  layer.width = width;
  layer.height = height;
  // One factor is widened first because 65535 x 65535 is 4294836225, too large for a 32-bit int.
  layer.cells.assign(size_t{width} * height, tile);
  return layer;
}

}  // namespace talvon::test
