/*
 * Keeps one entry per spriteset name and hands out plain pointers, so a second request for a name
 * raises a count instead of reading the file again. Each successful Load needs its own Release,
 * while LoadKept adds at most one reference to an entry, which ReleaseKept takes back. An entry is
 * erased when its count reaches zero.
 */
#include "resources/SpritesetCache.h"

#include <algorithm>

#include "platform/host/GameFiles.h"

namespace talvon {

SpritesetCache::Entry* SpritesetCache::Find(const std::string& name) {
  for (Entry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

Spriteset* SpritesetCache::Load(const std::string& name) {
  if (Entry* entry = Find(name)) {
    ++entry->references;
    return entry->spriteset.get();
  }
  auto spriteset = std::make_unique<Spriteset>(video_);
  if (!spriteset->Load(files_, "spritesets/" + name)) return nullptr;
  // The spriteset lives on the heap, so pointers handed out earlier survive when entries_ grows or
  // closes a gap.
  entries_.push_back({name, 1, false, std::move(spriteset)});
  return entries_.back().spriteset.get();
}

void SpritesetCache::Release(const Spriteset* spriteset) {
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [spriteset](const Entry& e) { return e.spriteset.get() == spriteset; });
  if (entry == entries_.end()) return;
  if (--entry->references <= 0) entries_.erase(entry);
}

Spriteset* SpritesetCache::LoadKept(const std::string& name) {
  Entry* entry = Find(name);
  if (entry && entry->kept) return entry->spriteset.get();
  Spriteset* spriteset = Load(name);
  // Looked up afresh: for a new name, entry is still null, as Load has only just added it.
  if (spriteset) Find(name)->kept = true;
  return spriteset;
}

void SpritesetCache::ReleaseKept() {
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    if (entry->kept) {
      entry->kept = false;
      --entry->references;
    }
    entry = entry->references <= 0 ? entries_.erase(entry) : entry + 1;
  }
}

int SpritesetCache::GetReferenceCount(const std::string& name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return entry.references;
  }
  return 0;
}

}  // namespace talvon
