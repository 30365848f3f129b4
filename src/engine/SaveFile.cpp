#include "engine/SaveFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  const int error = WriteWhole();
  if (error == 0) {
    changed_ = false;
    failing_ = false;
    return true;
  }
  // The game can't hear of it (a file object's write has no result), so the
  // player does, once until a write succeeds again; the changes are kept and
  // tried again a write delay later, when space may have come back.
  if (!failing_) std::fprintf(stderr, "Could not write the save file '%s': %s\n", path_.c_str(), std::strerror(error));
  failing_ = true;
  changed_since_ = host::GetTime();
  return false;
}

int SaveFile::WriteWhole() const {
  std::string temporary = path_.substr(0, path_.find_last_of('/') + 1) + kTemporaryName;
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return errno;
  GiveUsualMode(fd);
  std::FILE* out = fdopen(fd, "w");
  if (!out) {
    const int error = errno;
    close(fd);
    std::remove(temporary.c_str());
    return error;
  }
  errno = 0;
  const bool written = config_.SaveTo(out);
  int error = errno;
  const bool closed = std::fclose(out) == 0;
  if (written && closed && std::rename(temporary.c_str(), path_.c_str()) == 0) return 0;
  if (written) error = errno;
  std::remove(temporary.c_str());
  return error != 0 ? error : EIO;
}

void SaveFile::MarkChanged() {
  if (changed_) return;
  changed_ = true;
  changed_since_ = host::GetTime();
}

bool SaveFile::ChangedFor(uint32_t ms) const { return changed_ && host::GetTime() - changed_since_ >= ms; }

}  // namespace talvon
