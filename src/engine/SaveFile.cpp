#include "engine/SaveFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"

namespace talvon {

namespace {

// mkstemp's pattern; a save of this name is never touched, since mkstemp
// only ever creates a file that did not exist.
constexpr const char* kTemporaryName = ".talvon-save-XXXXXX";

// mkstemp makes its file readable by the owner only; a save is made like any
// other file of the user's.
void GiveUsualMode(int fd) {
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
}

}  // namespace

bool SaveFile::IsSafeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// A save written under another case of the same name (or in a directory
// Save) is the same file to a game made where case is ignored.
std::string SaveFile::PathOf(const std::string& name) {
  const std::string directory = host::ResolvePath("save");
  host::MakeDirectory(directory);
  return host::ResolvePath(directory + "/" + name);
}

SaveFile::SaveFile(const std::string& name) : path_(PathOf(name)) { config_.Load(path_); }

bool SaveFile::Write() {
  std::string temporary = path_.substr(0, path_.find_last_of('/') + 1) + kTemporaryName;
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  GiveUsualMode(fd);
  std::FILE* out = fdopen(fd, "w");
  if (!out) {
    close(fd);
    std::remove(temporary.c_str());
    return false;
  }
  const bool written = config_.SaveTo(out);
  const bool closed = std::fclose(out) == 0;
  if (written && closed && std::rename(temporary.c_str(), path_.c_str()) == 0) {
    changed_ = false;
    return true;
  }
  std::remove(temporary.c_str());
  return false;
}

void SaveFile::MarkChanged() {
  if (changed_) return;
  changed_ = true;
  changed_since_ = host::GetTime();
}

bool SaveFile::ChangedFor(uint32_t ms) const { return changed_ && host::GetTime() - changed_since_ >= ms; }

}  // namespace talvon
