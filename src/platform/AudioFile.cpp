#include "platform/AudioFile.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

namespace talvon {

bool EndsWithIgnoringCase(const std::string& path, const std::string& ending) {
  if (path.size() < ending.size()) return false;
  const size_t start = path.size() - ending.size();
  for (size_t i = 0; i < ending.size(); ++i) {
    const int c = std::tolower(static_cast<unsigned char>(path[start + i]));
    if (c != std::tolower(static_cast<unsigned char>(ending[i]))) return false;
  }
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Opened without blocking, so that a pipe is refused instead of waited on.
SDL_RWops* OpenRegularFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  FILE* file = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr;
  if (!file) {
    close(fd);
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
  if (!stream) std::fclose(file);
  return stream;
}

}  // namespace talvon
