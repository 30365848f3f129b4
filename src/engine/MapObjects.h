// The current map's persons and doodads, each with the spriteset it is drawn
// with, and the boxes through which doodads block and are touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/MapFile.h"
#include "resources/Spriteset.h"
#include "resources/SpritesetCache.h"

namespace talvon {

// A rectangle of map pixels, bounds included.
struct PixelBox {
  int64_t left;
  int64_t top;
  int64_t right;
  int64_t bottom;

  bool Overlaps(const PixelBox& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
  bool Contains(int64_t x, int64_t y) const { return Overlaps(PixelBox{x, y, x, y}); }
};

// Persons stand still: their direction and frame never change.
struct MapPerson {
  const PersonEntity* entity;
  Spriteset* spriteset;  // one reference held in the cache
  int32_t direction;
  int32_t frame;
};

// A doodad is drawn in direction 0. Whether it obstructs starts as its entity
// says and lasts until the map is loaded again.
struct MapDoodad {
  const DoodadEntity* entity;
  Spriteset* spriteset;  // one reference held in the cache
  int32_t frame;
  bool obstructive;
};

class MapObjects {
 public:
  explicit MapObjects(SpritesetCache& spritesets) : spritesets_(spritesets) {}
  ~MapObjects() { Release(); }
  MapObjects(const MapObjects&) = delete;
  MapObjects& operator=(const MapObjects&) = delete;

  // Loads the spritesets of the map's persons, then of its doodads, in
  // entity order. A spriteset that can't be loaded ends that kind's loading
  // with none of its kind kept; its name is then in `failed` (the last such
  // name when both kinds fail) and the result is false.
  bool Load(const MapFile& map, std::string& failed);
  // Drops every spriteset reference and empties both lists.
  void Release();

  const std::vector<MapPerson>& Persons() const { return persons_; }
  std::vector<MapDoodad>& Doodads() { return doodads_; }
  const std::vector<MapDoodad>& Doodads() const { return doodads_; }

  // Whether an obstructive doodad's box, on any layer, holds a pixel of `box`.
  bool IsObstructedByDoodad(const PixelBox& box) const;

  // The box centred on the doodad's position, half as wide and high as its
  // spriteset's base rectangle.
  static PixelBox BoxOf(const MapDoodad& doodad);

 private:
  template <typename Entity, typename Item, typename Make>
  bool LoadKind(const MapFile& map, int32_t kind, std::vector<Item>& items, std::string& failed, Make make);
  template <typename Item>
  void ReleaseAll(std::vector<Item>& items);

  SpritesetCache& spritesets_;
  std::vector<MapPerson> persons_;
  std::vector<MapDoodad> doodads_;
};

}  // namespace talvon
