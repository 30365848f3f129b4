// The settings file behind a script's file object, kept under the game's
// save directory.
#pragma once

#include <string>

#include "resources/ConfigFile.h"

namespace talvon {

class SaveFile {
 public:
  // Whether a script's file name stays inside the save directory: a plain
  // name, with no directory part, no "..", not absolute.
  static bool IsSafeName(const std::string& name);

  // Creates the save directory if needed and loads save/<name>, either looked
  // up ignoring case; a file that does not exist yet gives an empty one. The
  // name must be safe.
  explicit SaveFile(const std::string& name);

  // Writes the whole file to a temporary file beside it and renames it over
  // the old one, so the old contents stay whole until the new ones are.
  bool Write() const;

  const std::string& GetPath() const { return path_; }
  ConfigFile& GetConfig() { return config_; }

 private:
  std::string path_;
  ConfigFile config_;
};

}  // namespace talvon
