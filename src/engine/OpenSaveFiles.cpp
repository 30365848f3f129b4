/*
 * Shares one loaded SaveFile among all who open the same path, counting them in its entry. Each
 * successful Open needs one Close, and the pointer must not be used after the last.
 */
#include "engine/OpenSaveFiles.h"

#include <algorithm>

#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"

namespace talvon {

SaveFile* OpenSaveFiles::Open(const std::string& name) {
  const std::string path = host::SavePath(name);
  if (path.empty()) return nullptr;
  const std::string key = host::LowerCase(path);
  auto open = std::find_if(files_.begin(), files_.end(), [&](const Entry& entry) { return entry.key == key; });
  if (open == files_.end()) {
    std::unique_ptr<SaveFile> file = SaveFile::Open(game_files_, clock_, path);
    if (!file) return nullptr;
    // Entries may move as the list grows, but the SaveFile stays where it is, so pointers already
    // handed out remain good.
    open = files_.insert(files_.end(), Entry{key, std::move(file), 0});
  }
  ++open->holders;
  return open->file.get();
}

void OpenSaveFiles::Close(SaveFile* file) {
  auto open = std::find_if(files_.begin(), files_.end(), [&](const Entry& entry) { return entry.file.get() == file; });
  // A pointer that is not in the list, null included, is ignored.
  if (open == files_.end() || --open->holders > 0) return;
  if (file->IsChanged()) file->Write();
  files_.erase(open);
}

void OpenSaveFiles::WriteDue() {
  for (Entry& entry : files_) {
    if (entry.file->ChangedFor(kWriteDelayMs)) entry.file->Write();
  }
}

void OpenSaveFiles::WriteChanged() {
  for (Entry& entry : files_) {
    if (entry.file->IsChanged()) entry.file->Write();
  }
}

}  // namespace talvon
