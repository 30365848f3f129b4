// The settings file behind a script's file objects, kept under the game's
// save directory. It remembers whether it has changed since it was last
// written, and since when, so that changes reach the disk soon and an
// unchanged file is never rewritten.
#pragma once

#include <cstdint>
#include <string>

#include "resources/ConfigFile.h"

namespace talvon {

class SaveFile {
 public:
  // Whether a script's file name stays inside the save directory: a plain
  // name, with no directory part, no "..", not absolute.
  static bool IsSafeName(const std::string& name);

  // The path of save/<name>, either looked up ignoring case, after creating
  // the save directory if needed. The name must be safe.
  static std::string PathOf(const std::string& name);

  // Loads the file at PathOf(name); a file that does not exist yet gives an
  // empty one.
  explicit SaveFile(const std::string& name);

  // Writes the whole file to a new temporary file in the save directory and
  // renames it over the old one, so the old contents stay whole until the new
  // ones are. The temporary file is made by mkstemp under a name of its own,
  // so it never replaces any other file, a save of the game included. On
  // success the file counts as unchanged; a failure (a full disk) is told on
  // standard error and the file is due again a write delay later.
  bool Write();

  // To call after each change of GetConfig().
  void MarkChanged();
  bool IsChanged() const { return changed_; }
  // Changed, and the oldest change not yet written is at least ms old.
  bool ChangedFor(uint32_t ms) const;

  const std::string& GetPath() const { return path_; }
  ConfigFile& GetConfig() { return config_; }

 private:
  // 0, or the errno of what failed; the old file stays as it was on failure.
  int WriteWhole() const;

  std::string path_;
  ConfigFile config_;
  bool changed_ = false;
  uint32_t changed_since_ = 0;  // host::GetTime() of the oldest unwritten change, or of the last failed write
  bool failing_ = false;        // the last write failed, and was told
};

}  // namespace talvon
