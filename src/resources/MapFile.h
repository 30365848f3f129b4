// What a ".rmp" map file holds: start position, music and script names, tile
// layers, entities and the embedded tileset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/ByteReader.h"
#include "resources/Tileset.h"

namespace talvon {

namespace host {
class GameFiles;
}

class MapLayer {
 public:
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

  // Cell (x, y); -1 outside the layer, where SetTile does nothing.
  int GetTile(int x, int y) const { return Contains(x, y) ? cells_[Index(x, y)] : -1; }
  void SetTile(int x, int y, int tile) {
    if (!Contains(x, y)) return;
    cells_[Index(x, y)] = tile;
    ++revision_;
  }
  // Keeps the cells in both sizes; new cells are 0.
  void Resize(int width, int height);
  // Takes over width x height row-major cells; false (and nothing changes)
  // when the count doesn't match the size.
  bool Assign(int width, int height, std::vector<int32_t> cells);

  // Row-major cells, width x height of them.
  const std::vector<int32_t>& GetCells() const { return cells_; }
  // Counts every change of the cells, so a cache of them knows when to look again.
  uint64_t GetRevision() const { return revision_; }

  // Four pairs of values the file stores with the layer; nothing reads them.
  int32_t values[8] = {};

 private:
  bool Contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<int32_t> cells_;
  uint64_t revision_ = 0;
};

// The part every entity has. Entities are plain records without virtual
// operations: the kind says which of the records below it is.
struct MapEntity {
  enum Kind { kWarp = 1, kPerson = 2, kTrigger = 3, kDoodad = 4 };

  int32_t x = 0;
  int32_t y = 0;
  int32_t layer = 0;
  const int32_t kind;

 protected:
  explicit MapEntity(int32_t entity_kind) : kind(entity_kind) {}
};

struct WarpEntity : MapEntity {
  WarpEntity() : MapEntity(kWarp) {}
  std::string destination_map;
  int32_t fade_duration = 0;  // milliseconds
  int32_t values[3] = {};     // stored as read; nothing reads them
};

struct PersonEntity : MapEntity {
  PersonEntity() : MapEntity(kPerson) {}
  std::string spriteset;
  int32_t direction = 0;
  // The rest of the record, in file order; nothing reads them.
  int32_t byte_values[3] = {};
  int32_t word_values[2] = {};
  std::string strings[2];
};

struct TriggerEntity : MapEntity {
  TriggerEntity() : MapEntity(kTrigger) {}
  std::string function;
};

struct DoodadEntity : MapEntity {
  DoodadEntity() : MapEntity(kDoodad) {}
  std::string spriteset;
  std::string function;
  bool obstructive = false;
  int32_t activation = 0;  // 1: touching the doodad calls its function
};

// Deletes an entity as the record its kind names.
struct MapEntityDeleter {
  void operator()(MapEntity* entity) const;
};
using MapEntityPtr = std::unique_ptr<MapEntity, MapEntityDeleter>;

class MapFile {
 public:
  // Reads a map file. All or nothing: a file that can't be opened, has a
  // wrong header or ends before what its counts announce leaves this object
  // as it was.
  bool Read(const host::GameFiles& files, const std::string& path);
  // The same from bytes in memory.
  bool Read(host::ByteReader& reader);

  int GetStartX() const { return start_x_; }
  int GetStartY() const { return start_y_; }
  int GetStartLayer() const { return start_layer_; }
  int GetStartDirection() const { return start_direction_; }
  const std::string& GetMusic() const { return music_; }
  const std::string& GetScript() const { return script_; }

  int GetLayerCount() const { return static_cast<int>(layers_.size()); }
  // Null outside 0 .. layer count - 1.
  MapLayer* GetLayer(int index) { return IsIndex(index, layers_) ? &layers_[index] : nullptr; }
  const MapLayer* GetLayer(int index) const { return IsIndex(index, layers_) ? &layers_[index] : nullptr; }

  int GetEntityCount() const { return static_cast<int>(entities_.size()); }
  // In file order; null outside 0 .. entity count - 1.
  const MapEntity* GetEntity(int index) const { return IsIndex(index, entities_) ? entities_[index].get() : nullptr; }

  const Tileset& GetTileset() const { return tileset_; }

  // Whether the map engine can place the tiles: it divides by the tile size
  // and works in int map pixels.
  bool HasUsableTiles() const;

 private:
  template <typename T>
  static bool IsIndex(int index, const std::vector<T>& items) {
    return index >= 0 && static_cast<size_t>(index) < items.size();
  }
  bool ReadBody(host::ByteReader& reader, bool& embedded_tileset);

  int start_x_ = 0;
  int start_y_ = 0;
  int start_layer_ = 0;
  int start_direction_ = 0;
  std::string music_;
  std::string script_;
  std::vector<MapLayer> layers_;
  std::vector<MapEntityPtr> entities_;
  Tileset tileset_;
};

}  // namespace talvon
