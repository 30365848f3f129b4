/*
 * Builds game-relative paths and fills names into message formats.
 */
#include "engine/GamePaths.h"

namespace talvon {

std::string GamePath(const char* directory, const std::string& name) { return std::string(directory) + "/" + name; }

std::string Quoted(const char* format, const std::vector<std::string>& names) {
  std::string text;
  const std::string rest = format;
  size_t from = 0;
  for (const std::string& name : names) {
    const size_t at = rest.find("%s", from);
    // Surplus names are dropped; surplus markers stay in the text.
    if (at == std::string::npos) break;
    text += rest.substr(from, at - from) + name;
    // Only the format is searched, so a "%s" within a name stays.
    from = at + 2;
  }
  return text + rest.substr(from);
}

}  // namespace talvon
