/*
 * Keeps the current map's persons and doodads, each holding one cache reference to its spriteset
 * from the moment it is listed until it is dropped. Loading walks the map's entities once per kind
 * and undoes a kind that fails; scripts add persons through the same AddPerson. Removing a person
 * takes two steps: RemovePerson marks it and lets go of its functions, and EndHold gives back the
 * spriteset and frees it once no hold is left. Whoever steps through the persons pairs Hold with
 * EndHold, so pointers and indices stay good meanwhile.
 */
#include "engine/MapObjects.h"

#include <algorithm>
#include <cstdlib>

namespace talvon {

bool MapObjects::Load(const MapFile& map, std::string& failed) {
  // Both results are taken before they are combined, so a failure among the persons does not keep
  // the doodads from loading.
  const bool persons = LoadPersons(map, failed);
  const bool doodads = LoadDoodads(map, failed);
  return persons && doodads;
}

bool MapObjects::LoadPersons(const MapFile& map, std::string& failed) {
  for (int i = 0; i < map.GetEntityCount(); ++i) {
    const MapEntity& entity = *map.GetEntity(i);
    if (entity.kind != MapEntity::kPerson) continue;
    const PersonEntity& record = static_cast<const PersonEntity&>(entity);
    const PartyPlace place{record.direction, record.x, record.y, record.layer};
    if (!AddPerson(record.strings[0], record.spriteset, place)) {
      ReleasePersons();
      failed = record.spriteset;
      return false;
    }
  }
  return true;
}

bool MapObjects::LoadDoodads(const MapFile& map, std::string& failed) {
  for (int i = 0; i < map.GetEntityCount(); ++i) {
    const MapEntity& entity = *map.GetEntity(i);
    if (entity.kind != MapEntity::kDoodad) continue;
    const DoodadEntity& record = static_cast<const DoodadEntity&>(entity);
    Spriteset* spriteset = spritesets_.Load(record.spriteset);
    if (!spriteset) {
      for (const MapDoodad& doodad : doodads_) spritesets_.Release(doodad.spriteset);
      doodads_.clear();
      failed = record.spriteset;
      return false;
    }
    doodads_.push_back(MapDoodad{&record, spriteset, 0, record.obstructive});
  }
  return true;
}

void MapObjects::ReleasePersons() {
  for (const auto& person : persons_) spritesets_.Release(person->spriteset);
  persons_.clear();
  removals_ = false;
}

void MapObjects::Release() {
  ReleasePersons();
  for (const MapDoodad& doodad : doodads_) spritesets_.Release(doodad.spriteset);
  doodads_.clear();
}

MapPerson* MapObjects::AddPerson(const std::string& name, const std::string& spriteset, const PartyPlace& place) {
  Spriteset* loaded = spritesets_.Load(spriteset);
  if (!loaded) return nullptr;
  auto person = std::make_unique<MapPerson>();
  person->name = name;
  person->spriteset = loaded;
  person->place = place;
  persons_.push_back(std::move(person));
  return persons_.back().get();
}

MapPerson* MapObjects::FindPerson(const std::string& name) {
  for (const auto& person : persons_) {
    if (!person->removed && person->name == name) return person.get();
  }
  return nullptr;
}

const MapPerson* MapObjects::FindPerson(const std::string& name) const {
  return const_cast<MapObjects*>(this)->FindPerson(name);
}

void MapObjects::RemovePerson(MapPerson* person) {
  person->removed = true;
  // Its functions go now: they may hold the last use of their script.
  person->commands.Clear();
  person->on_update = person->on_talk = person->on_touch = nullptr;
  removals_ = true;
  if (holds_ == 0) EndHold();
}

void MapObjects::EndHold() {
  // Holds nest: going from 2 to 1 returns here, going from 1 to 0 sweeps. With no hold the count
  // stays 0 and the sweep runs at once, which is how RemovePerson uses it.
  if (holds_ > 0 && --holds_ > 0) return;
  if (!removals_) return;
  removals_ = false;
  // A partition keeps the removed persons whole at the end, where their spritesets can still be
  // read for the release; being stable, it leaves the others in the order they were added.
  const auto gone =
      std::stable_partition(persons_.begin(), persons_.end(), [](const auto& person) { return !person->removed; });
  for (auto it = gone; it != persons_.end(); ++it) spritesets_.Release((*it)->spriteset);
  persons_.erase(gone, persons_.end());
}

bool MapObjects::IsObstructedByDoodad(const PixelBox& box) const {
  for (const MapDoodad& doodad : doodads_) {
    if (doodad.obstructive && BoxOf(doodad).Overlaps(box)) return true;
  }
  return false;
}

PixelBox MapObjects::BoxOf(const MapDoodad& doodad) {
  const Spriteset& s = *doodad.spriteset;
  // The base corners may come in either order. Corners at 2 and 13 give 11 / 2 = 5, so the box
  // runs from x - 5 to x + 5.
  const int64_t half_width = std::abs(s.GetBaseX1() - s.GetBaseX2()) / 2;
  const int64_t half_height = std::abs(s.GetBaseY1() - s.GetBaseY2()) / 2;
  const int64_t x = doodad.entity->x;
  const int64_t y = doodad.entity->y;
  return PixelBox{x - half_width, y - half_height, x + half_width, y + half_height};
}

}  // namespace talvon
