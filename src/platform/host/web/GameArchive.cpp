// In the browser no game is played from its archive: the worker unpacks a
// packed game into the in-memory file system before the run (with the
// checks Open makes natively), and the runtime finds a directory there. So
// no name is an archive's, and nothing opens one.
#include "platform/host/GameArchive.h"

#include <cerrno>

namespace talvon::host {

bool GameArchive::IsArchiveName(const std::string&) { return false; }

std::unique_ptr<GameArchive> GameArchive::Open(const std::string&, std::string& error) {
  error = "the browser plays only games unpacked by its page";
  return nullptr;
}

FileDescriptor GameArchive::OpenGameInf(const std::string&, size_t) {
  errno = ENOENT;
  return FileDescriptor();
}

GameArchive::~GameArchive() = default;

FileDescriptor GameArchive::OpenFile(const std::string&, size_t) const {
  errno = ENOENT;
  return FileDescriptor();
}

}  // namespace talvon::host
