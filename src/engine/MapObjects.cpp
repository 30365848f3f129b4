/*
 * Pairs a map's person and doodad entities with their spritesets and tests boxes against the
 * obstructive doodads. Both lists are filled by one template and emptied by one release helper.
 * Their items point at the map's entities, which must therefore outlive them, and loading appends,
 * so Release comes before another Load.
 */
#include "engine/MapObjects.h"

#include <cstdlib>

namespace talvon {

bool MapObjects::Load(const MapFile& map, std::string& failed) {
  const bool persons = LoadKind<PersonEntity>(map, MapEntity::kPerson, persons_, failed,
                                              [](const PersonEntity& entity, Spriteset* spriteset) {
                                                return MapPerson{&entity, spriteset, entity.direction, 0};
                                              });
  // Runs even when the persons failed, so a false result can still leave the doodads loaded.
  const bool doodads = LoadKind<DoodadEntity>(map, MapEntity::kDoodad, doodads_, failed,
                                              [](const DoodadEntity& entity, Spriteset* spriteset) {
                                                return MapDoodad{&entity, spriteset, 0, entity.obstructive};
                                              });
  return persons && doodads;
}

template <typename Entity, typename Item, typename Make>
bool MapObjects::LoadKind(const MapFile& map, int32_t kind, std::vector<Item>& items, std::string& failed,
                          Make make) {
  for (int i = 0; i < map.GetEntityCount(); ++i) {
    const MapEntity& entity = *map.GetEntity(i);
    if (entity.kind != kind) continue;
    // The cast relies on the caller pairing `kind` with the matching Entity type.
    const Entity& record = static_cast<const Entity&>(entity);
    Spriteset* spriteset = spritesets_.Load(record.spriteset);
    if (!spriteset) {
      // Gives back the references taken so far; the failed spriteset has none to release.
      ReleaseAll(items);
      failed = record.spriteset;
      return false;
    }
    items.push_back(make(record, spriteset));
  }
  return true;
}

template <typename Item>
void MapObjects::ReleaseAll(std::vector<Item>& items) {
  for (const Item& item : items) spritesets_.Release(item.spriteset);
  items.clear();
}

void MapObjects::Release() {
  ReleaseAll(persons_);
  ReleaseAll(doodads_);
}

bool MapObjects::IsObstructedByDoodad(const PixelBox& box) const {
  for (const MapDoodad& doodad : doodads_) {
    if (doodad.obstructive && BoxOf(doodad).Overlaps(box)) return true;
  }
  return false;
}

PixelBox MapObjects::BoxOf(const MapDoodad& doodad) {
  const Spriteset& s = *doodad.spriteset;
  // The absolute value lets the base corners come in either order: 4 and 19 give 15 / 2 = 7, so a
  // doodad at x 100 spans 93 to 107.
  const int64_t half_width = std::abs(s.GetBaseX1() - s.GetBaseX2()) / 2;
  const int64_t half_height = std::abs(s.GetBaseY1() - s.GetBaseY2()) / 2;
  const int64_t x = doodad.entity->x;
  const int64_t y = doodad.entity->y;
  return PixelBox{x - half_width, y - half_height, x + half_width, y + half_height};
}

}  // namespace talvon
