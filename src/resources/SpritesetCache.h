// Shares loaded spritesets among their users by file name, counting
// references: the party members and the current map's persons and doodads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resources/Spriteset.h"

namespace talvon {

namespace host {
class GameFiles;
}

class SpritesetCache {
 public:
  // Spritesets are read through files and their images made by the driver,
  // both of which must outlive the cache.
  SpritesetCache(const VideoDriver& video, const host::GameFiles& files) : video_(video), files_(files) {}
  ~SpritesetCache() = default;  // releases every spriteset still held
  SpritesetCache(const SpritesetCache&) = delete;
  SpritesetCache& operator=(const SpritesetCache&) = delete;

  // The spriteset of "spritesets/<name>", with one more reference; null when
  // it can't be loaded (nothing is kept, so a later call tries again). Names
  // are compared exactly, letter case included; the file is found as the
  // host finds game paths (ignoring case when it doesn't exist as written).
  Spriteset* Load(const std::string& name);
  // Drops one reference; at none the spriteset is released. A spriteset the
  // cache doesn't hold is ignored.
  void Release(const Spriteset* spriteset);
  // As Load, but the reference is the cache's own, taken at the first call
  // for the name only and dropped by ReleaseKept: what scripts draw stays
  // loaded however often they draw it.
  Spriteset* LoadKept(const std::string& name);
  void ReleaseKept();

  int GetEntryCount() const { return static_cast<int>(entries_.size()); }
  // 0 for a name the cache doesn't hold.
  int GetReferenceCount(const std::string& name) const;

 private:
  struct Entry {
    std::string name;
    int references = 0;
    bool kept = false;  // one of the references is LoadKept's
    std::unique_ptr<Spriteset> spriteset;
  };

  Entry* Find(const std::string& name);

  const VideoDriver& video_;
  const host::GameFiles& files_;
  std::vector<Entry> entries_;  // in the order they were added
};

}  // namespace talvon
