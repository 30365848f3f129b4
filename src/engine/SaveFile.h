// The settings file behind a script's file objects, kept under the game's
// save directory. It remembers whether it has changed since it was last
// written, and since when, so that changes reach the disk soon and an
// unchanged file is never rewritten.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ConfigFile.h"
#include "platform/host/GameFiles.h"

namespace talvon {

namespace host {
class Clock;
}

class SaveFile {
 public:
  // Whether a script's file name names a file inside the save directory
  // (host::SavePath): "slots/1.sav", "a\b.sav" and "slots/../1.sav" do,
  // "../x" and "/x" don't.
  static bool IsSafeName(const std::string& name);

  // The save file of that (safe) name, loaded, found in the save directory
  // ignoring case, the directory made if needed; a file that does not exist
  // yet gives an empty one, and the directories on its way are made when it
  // is written. Null for an unsafe name, when the directory, the file or a
  // directory on the way is a symbolic link (a link is neither read nor
  // replaced), the directory can't be made, or the file can't be read whole
  // (it is then kept, not taken for empty and replaced).
  // Its changes are timed by the clock, which must outlive it.
  static std::unique_ptr<SaveFile> Open(const host::GameFiles& files, const host::Clock& clock,
                                        const std::string& name);

  // Writes the whole file to a new temporary file in the save directory and
  // renames it over the old one, so the old contents stay whole until the new
  // ones are; the temporary file never replaces any other file, a save of
  // the game included. On success the file counts as unchanged; a failure (a
  // full disk) is told on standard error and the file is due again a write
  // delay later.
  bool Write();

  // To call after each change of GetConfig().
  void MarkChanged();
  bool IsChanged() const { return changed_; }
  // Changed, and the oldest change not yet written is at least ms old.
  bool ChangedFor(uint32_t ms) const;

  ConfigFile& GetConfig() { return config_; }

 private:
  SaveFile(const host::Clock& clock, host::SaveDirectory directory, std::string name);

  const host::Clock& clock_;
  host::SaveDirectory directory_;
  std::string name_;  // its host::SavePath()
  ConfigFile config_{ConfigKind::kSave};
  bool changed_ = false;
  uint32_t changed_since_ = 0;  // clock time of the oldest unwritten change, or of the last failed write
  bool failing_ = false;        // the last write failed, and was told
};

}  // namespace talvon
