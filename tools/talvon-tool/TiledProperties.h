// Reads the custom properties of one Tiled object by name, converting their
// values, and names the properties nobody asked for: a misspelt property
// must not vanish silently.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/talvon-tool/TiledMap.h"

namespace talvon::tool {

class PropertyReader {
 public:
  PropertyReader(const TiledProperties& properties, std::string where);

  std::string String(const std::string& name, const std::string& fallback = "");
  int Int(const std::string& name, int min, int max, int fallback);
  bool Bool(const std::string& name, bool fallback);
  // 0 to 7, or up, up-right, right, down-right, down, down-left, left, up-left.
  int Direction(const std::string& name, int fallback);
  bool Has(const std::string& name) const { return Find(name) != nullptr; }
  // Adds a warning for each property none of the getters above read.
  void WarnUnused(std::vector<std::string>& warnings) const;

 private:
  const TiledProperty* Find(const std::string& name) const;
  const TiledProperty* Use(const std::string& name);

  const TiledProperties& properties_;
  std::string where_;
  std::set<std::string> used_;
};

}  // namespace talvon::tool
