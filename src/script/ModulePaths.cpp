/*
 * Turns an import specifier into the path of a file under scripts/. Paths are split at either
 * slash into segments, which are then walked onto a list of directories, so '.' and '..' are
 * settled on the text alone and the disk is not consulted. The path is set only on success and the
 * reason only on failure.
 */
#include "script/ModulePaths.h"

#include <cctype>
#include <vector>

#include "engine/GamePaths.h"

namespace talvon {

namespace {

constexpr char kScriptsDirectory[] = "scripts";

// The ending must be given in lower case, since only the path's characters are folded.
bool EndsWith(const std::string& path, const std::string& ending) {
  if (path.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[path.size() - ending.size() + i]);
    if (std::tolower(c) != ending[i]) return false;
  }
  return true;
}

// The list is never empty: an empty path gives one empty segment, and '/a/b' gives an empty one,
// 'a' and 'b', so a leading slash shows as an empty first segment.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> segments(1);
  for (const char c : path) {
    if (c == '/' || c == '\\') {
      segments.emplace_back();
    } else {
      segments.back() += c;
    }
  }
  return segments;
}

// Applies a path's segments to the directories in parts; false when ".."
// would climb above the scripts directory.
bool Walk(std::vector<std::string>& parts, const std::vector<std::string>& segments) {
  for (const std::string& segment : segments) {
    if (segment.empty() || segment == ".") continue;
    if (segment != "..") {
      parts.push_back(segment);
    } else if (parts.empty()) {
      return false;
    } else {
      parts.pop_back();
    }
  }
  return true;
}

// The directories of a file under scripts/, below scripts/ itself.
std::vector<std::string> DirectoryOf(const std::string& file) {
  std::vector<std::string> segments = Segments(file);
  std::vector<std::string> parts;
  if (segments.size() < 2) return parts;  // no file, or a file of no directory
  segments.pop_back();
  segments.erase(segments.begin());  // "scripts"
  if (!Walk(parts, segments)) parts.clear();
  return parts;
}

}  // namespace

bool IsModuleFile(const std::string& path) { return EndsWith(path, ".mjs"); }

bool IsJsonModuleFile(const std::string& path) { return EndsWith(path, ".json"); }

bool ResolveModulePath(const std::string& from, const std::string& specifier, std::string& path, std::string& why) {
  const std::vector<std::string> segments = Segments(specifier);
  const bool relative = !segments.empty() && (segments[0] == "." || segments[0] == "..");
  // 'a.mjs' and 'lib/a.mjs' are refused here, while '/lib/a.mjs' passes because its first segment
  // is empty.
  if (!relative && !(segments.size() > 1 && segments[0].empty())) {
    why = "a module is named by its path, beginning with './', '../' or '/'";
    return false;
  }
  // From scripts/maps/town.mjs, '../lib/a.mjs' starts with maps, drops it and adds lib and a.mjs,
  // which names lib/a.mjs under scripts/.
  std::vector<std::string> parts = relative ? DirectoryOf(from) : std::vector<std::string>();
  if (!Walk(parts, segments)) {
    why = "the path leads out of the scripts directory";
    return false;
  }
  if (parts.empty()) {
    why = "the path names no file";
    return false;
  }
  std::string name = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) name += "/" + parts[i];
  path = GamePath(kScriptsDirectory, name);
  return true;
}

}  // namespace talvon
