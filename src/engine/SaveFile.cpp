#include "engine/SaveFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/Clock.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Terminal.h"

namespace talvon {

bool SaveFile::IsSafeName(const std::string& name) { return !host::SavePath(name).empty(); }

// A save written under another case of the same name (or in a directory
// Save) is the same file to a game made where case is ignored.
std::unique_ptr<SaveFile> SaveFile::Open(const host::GameFiles& files, const host::Clock& clock,
                                         const std::string& name) {
  const std::string path = host::SavePath(name);
  if (path.empty()) return nullptr;
  host::SaveDirectory directory = files.OpenSaveDirectory();
  if (!directory.IsOpen()) return nullptr;
  const host::FileDescriptor file = directory.OpenFile(path);
  // Missing, or below what is no directory: new (and, if so, unwritable).
  if (!file && errno != ENOENT && errno != ENOTDIR) return nullptr;  // a link, or what can't be read
  std::unique_ptr<SaveFile> save(new SaveFile(clock, std::move(directory), path));
  if (!save->config_.LoadWhole(file)) return nullptr;
  return save;
}

SaveFile::SaveFile(const host::Clock& clock, host::SaveDirectory directory, std::string name)
    : clock_(clock), directory_(std::move(directory)), name_(std::move(name)) {}

bool SaveFile::Write() {
  const int error = directory_.WriteWhole(name_, [this](std::FILE* out) { return config_.SaveTo(out); });
  if (error == 0) {
    changed_ = false;
    failing_ = false;
    return true;
  }
  // The game can't hear of it (a file object's write has no result), so the
  // player does, once until a write succeeds again; the changes are kept and
  // tried again a write delay later, when space may have come back.
  const std::string path = "save/" + name_;
  if (!failing_) {
    host::PrintForTerminal(stderr, "Could not write the save file '" + path + "': " + std::strerror(error) + "\n");
  }
  failing_ = true;
  changed_since_ = clock_.GetTime();
  return false;
}

void SaveFile::MarkChanged() {
  if (changed_) return;
  changed_ = true;
  changed_since_ = clock_.GetTime();
}

bool SaveFile::ChangedFor(uint32_t ms) const { return changed_ && clock_.GetTime() - changed_since_ >= ms; }

}  // namespace talvon
