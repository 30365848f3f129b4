/*
 * Turns an object's properties, held as text, into strings, bounded integers, booleans and
 * directions, and reports the leftovers. The typed getters look a name up through Use, which
 * records it in used_ even when the property is absent, while Has looks without leaving a record.
 * A missing property gives the caller's fallback; a present one that doesn't convert throws a
 * TiledError that starts with where_. WarnUnused compares the list with used_, so it has to run
 * after the last getter, or properties still to be read are reported as meaningless.
 */
#include "tools/talvon-tool/TiledProperties.h"

#include "tools/talvon-tool/CommandLine.h"

namespace talvon::tool {

namespace {

// The index is the number Direction returns, so the order matters: clockwise from up, with "right"
// giving 2.
constexpr const char* kDirectionNames[] = {"up",   "up-right",  "right", "down-right",
                                           "down", "down-left", "left",  "up-left"};

}  // namespace

// Keeps a reference to the list, not a copy, so the list must outlive the reader.
PropertyReader::PropertyReader(const TiledProperties& properties, std::string where)
    : properties_(properties), where_(std::move(where)) {}

const TiledProperty* PropertyReader::Find(const std::string& name) const {
  for (const TiledProperty& property : properties_) {
    // With duplicate names the first one wins.
    if (property.name == name) return &property;
  }
  return nullptr;
}

const TiledProperty* PropertyReader::Use(const std::string& name) {
  used_.insert(name);
  return Find(name);
}

std::string PropertyReader::String(const std::string& name, const std::string& fallback) {
  const TiledProperty* property = Use(name);
  if (property && property->value.size() > 65535) throw TiledError(where_ + ": property '" + name + "' is too long");
  return property ? property->value : fallback;
}

int PropertyReader::Int(const std::string& name, int min, int max, int fallback) {
  const TiledProperty* property = Use(name);
  if (!property) return fallback;
  int value = 0;
  if (!ParseInt(property->value, min, max, value)) {
    throw TiledError(where_ + ": property '" + name + "' is '" + Excerpt(property->value) +
                     "', not a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  }
  return value;
}

bool PropertyReader::Bool(const std::string& name, bool fallback) {
  const TiledProperty* property = Use(name);
  if (!property) return fallback;
  if (property->value == "true" || property->value == "1") return true;
  if (property->value == "false" || property->value == "0") return false;
  throw TiledError(where_ + ": property '" + name + "' is '" + Excerpt(property->value) + "', not true or false");
}

int PropertyReader::Direction(const std::string& name, int fallback) {
  const TiledProperty* property = Use(name);
  if (!property) return fallback;
  for (int direction = 0; direction < 8; ++direction) {
    if (property->value == kDirectionNames[direction]) return direction;
  }
  // Not a direction's name, so the text is tried as a number: "3" gives 3, while "upp" ends in
  // Int's error.
  return Int(name, 0, 7, fallback);
}

void PropertyReader::WarnUnused(std::vector<std::string>& warnings) const {
  for (const TiledProperty& property : properties_) {
    if (!used_.count(property.name)) {
      warnings.push_back(where_ + ": property '" + Excerpt(property.name) + "' means nothing to Talvon; left out");
    }
  }
}

}  // namespace talvon::tool
