/*
 * Turns contents held in memory into the bytes of a spriteset, window style or map file. Each
 * Encode function fills a fresh ByteWriter with a zero-padded header and then the records in file
 * order, and takes the bytes out at the end; WriteBytes puts such a vector on disk. A map nests
 * its parts: three strings, the layers, the entities and last the tileset. The fields carry no
 * tags, so order and width alone give them meaning, and a value too wide for its field loses its
 * high bits.
 */
#include "tools/talvon-tool/EngineWriters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace talvon::tool {

namespace {

// Little-endian output; every header is padded to its size with zeros.
class ByteWriter {
 public:
  void U8(int value) { bytes_.push_back(static_cast<uint8_t>(value)); }
  // The low byte goes first: 258 becomes 02 01. Bits above the sixteenth are dropped, so 65536
  // would be written as 0.
  void U16(int value) {
    U8(value);
    U8(value >> 8);
  }
  void Text(const char* text, size_t size) { bytes_.insert(bytes_.end(), text, text + size); }
  // The prefix counts bytes and no terminator follows, so a text can have at most 65535 bytes for
  // the prefix to match it.
  void String16(const std::string& text) {
    U16(static_cast<int>(text.size()));
    Text(text.data(), text.size());
  }
  // Copies the pixels as they lie in memory, without their dimensions; those must come from a
  // field written before.
  void Pixels(const Image32& image) {
    const auto* first = reinterpret_cast<const uint8_t*>(image.GetPixels());
    bytes_.insert(bytes_.end(), first, first + size_t(image.GetWidth()) * image.GetHeight() * sizeof(RGBA));
  }
  // Pads from start to start + size.
  void PadTo(size_t start, size_t size) { bytes_.resize(start + size, 0); }
  size_t Size() const { return bytes_.size(); }
  // Moves the buffer out, so this is the last call on a writer.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// The pixels of all tiles come first, then one record per tile in the same order. The header gives
// a single size for the set, so each tile has to measure tile_width by tile_height.
void WriteTileset(ByteWriter& out, const MapContents& map) {
  const size_t header = out.Size();
  out.Text(".rts", 4);
  out.U16(1);
  out.U16(static_cast<int>(map.tiles.size()));
  out.U16(map.tile_width);
  out.U16(map.tile_height);
  out.U16(32);
  out.PadTo(header, 256);
  for (const Tile& tile : map.tiles) out.Pixels(tile);
  for (const Tile& tile : map.tiles) {
    bool obstructed = false;
    for (int y = 0; y < tile.GetHeight() && !obstructed; ++y) {
      for (int x = 0; x < tile.GetWidth() && !obstructed; ++x) obstructed = tile.IsObstructed(x, y);
    }
    const size_t record = out.Size();
    out.U8(0);
    out.U8(tile.IsAnimated() ? 1 : 0);
    out.U16(tile.GetNextTile());
    out.U16(tile.GetDelay());
    out.U8(tile.GetFlag());
    out.U8(obstructed ? 1 : 0);
    out.PadTo(record, 32);
    // The obstruction map, one byte per pixel and row by row, follows only a record whose last
    // flag is 1: a 16 x 16 tile adds 256 bytes, an unobstructed one none.
    for (int y = 0; obstructed && y < tile.GetHeight(); ++y) {
      for (int x = 0; x < tile.GetWidth(); ++x) out.U8(tile.IsObstructed(x, y) ? 1 : 0);
    }
  }
}

void WriteLayer(ByteWriter& out, const MapLayer& layer) {
  const size_t header = out.Size();
  out.U16(layer.GetWidth());
  out.U16(layer.GetHeight());
  out.U16(0);
  for (int32_t value : layer.values) out.U8(value);
  // The three fields above take 6 bytes, which leaves values at most 24: PadTo resizes to exactly
  // 30 bytes and would cut off the rest.
  out.PadTo(header, 30);
  out.String16(layer.GetName());
  for (int32_t cell : layer.GetCells()) out.U16(cell);
}

// The casts rely on kind matching the entity's real type.
void WriteEntityData(ByteWriter& out, const MapEntity& entity) {
  switch (entity.kind) {
    case MapEntity::kWarp: {
      const auto& warp = static_cast<const WarpEntity&>(entity);
      out.String16(warp.destination_map);
      for (int32_t value : warp.values) out.U16(value);
      out.U16(warp.fade_duration);
      break;
    }
    case MapEntity::kPerson: {
      const auto& person = static_cast<const PersonEntity&>(entity);
      out.String16(person.spriteset);
      out.U8(person.byte_values[0]);
      out.U8(person.direction);
      out.U8(person.byte_values[1]);
      out.U16(person.word_values[0]);
      out.U16(person.word_values[1]);
      out.String16(person.strings[0]);
      out.U8(person.byte_values[2]);
      out.String16(person.strings[1]);
      // Counted from the current end, this appends 16 zero bytes instead of filling a record up to
      // 16.
      out.PadTo(out.Size(), 16);
      break;
    }
    case MapEntity::kTrigger:
      out.String16(static_cast<const TriggerEntity&>(entity).function);
      break;
    case MapEntity::kDoodad: {
      const auto& doodad = static_cast<const DoodadEntity&>(entity);
      out.String16(doodad.spriteset);
      out.String16(doodad.function);
      out.U8(doodad.obstructive ? 1 : 0);
      out.U8(doodad.activation);
      out.PadTo(out.Size(), 14);
      break;
    }
  }
}

void WriteEntity(ByteWriter& out, const MapEntity& entity) {
  const size_t header = out.Size();
  out.U16(entity.x);
  out.U16(entity.y);
  out.U16(entity.layer);
  out.U16(entity.kind - 1);  // the file counts kinds from 0
  out.PadTo(header, 16);
  WriteEntityData(out, entity);
}

}  // namespace

std::vector<uint8_t> EncodeSpriteset(const SpritesetContents& spriteset) {
  ByteWriter out;
  out.Text(".rss", 4);
  out.U16(2);
  out.U16(0);
  out.U16(spriteset.frame_width);
  out.U16(spriteset.frame_height);
  out.U16(static_cast<int>(spriteset.directions.size()));
  for (int corner : spriteset.base) out.U16(corner);
  out.PadTo(0, 128);
  for (const std::vector<SpriteFrame>& frames : spriteset.directions) {
    const size_t direction = out.Size();
    out.U16(static_cast<int>(frames.size()));
    out.PadTo(direction, 64);
    // Each frame states its own width and height, so frames may differ in size from one another.
    for (const SpriteFrame& frame : frames) {
      const size_t header = out.Size();
      out.U16(frame.GetWidth());
      out.U16(frame.GetHeight());
      out.U16(frame.GetDelay());
      out.PadTo(header, 32);
      out.Pixels(frame);
    }
  }
  return out.Take();
}

std::vector<uint8_t> EncodeWindowStyle(const std::array<Image32, WindowStyle::kPartCount>& parts) {
  ByteWriter out;
  out.Text(".rws", 4);
  out.U16(2);
  out.PadTo(0, 64);
  for (const Image32& part : parts) {
    out.U16(part.GetWidth());
    out.U16(part.GetHeight());
    out.Pixels(part);
  }
  return out.Take();
}

std::vector<uint8_t> EncodeMap(const MapContents& map) {
  ByteWriter out;
  out.Text(".rmp", 4);
  out.U16(1);
  out.U8(0);
  // The layer count has one byte, so a map can have at most 255 layers.
  out.U8(static_cast<int>(map.layers.size()));
  out.U8(0);
  out.U16(static_cast<int>(map.entities.size()));
  out.U16(map.start_x);
  out.U16(map.start_y);
  out.U8(map.start_layer);
  out.U8(map.start_direction);
  // Lands at byte 17 and counts the strings that follow the header.
  out.U16(3);
  out.PadTo(0, 256);
  out.String16("");  // the tileset is embedded after the entities
  out.String16(map.music);
  out.String16(map.script);
  for (const MapLayer& layer : map.layers) WriteLayer(out, layer);
  for (const MapEntityPtr& entity : map.entities) WriteEntity(out, *entity);
  WriteTileset(out, map);
  return out.Take();
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // fclose comes first in the condition so that it runs even after a short write; flushing the
  // last buffered bytes can fail too. release() gives up ownership, which keeps the file from
  // being closed twice.
  if (std::fclose(file.release()) != 0 || !written) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace talvon::tool
