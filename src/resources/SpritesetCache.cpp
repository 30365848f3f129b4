/*
 * Shares spritesets through a linear search of entries_, by name in Load and by pointer in
 * Release, so each successful Load is to be paired with one Release.
 */
#include "resources/SpritesetCache.h"

#include <algorithm>

namespace talvon {

Spriteset* SpritesetCache::Load(const std::string& name) {
  for (Entry& entry : entries_) {
    if (entry.name == name) {
      ++entry.references;
      return entry.spriteset.get();
    }
  }
  auto spriteset = std::make_unique<Spriteset>();
  if (!spriteset->Load("spritesets/" + name)) return nullptr;
  // The entry owns the spriteset through a pointer, so addresses handed out stay valid when
  // entries_ reallocates or an erase shifts it.
  entries_.push_back({name, 1, std::move(spriteset)});
  return entries_.back().spriteset.get();
}

void SpritesetCache::Release(const Spriteset* spriteset) {
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [spriteset](const Entry& e) { return e.spriteset.get() == spriteset; });
  if (entry == entries_.end()) return;
  if (--entry->references <= 0) entries_.erase(entry);
}

int SpritesetCache::GetReferenceCount(const std::string& name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return entry.references;
  }
  return 0;
}

}  // namespace talvon
