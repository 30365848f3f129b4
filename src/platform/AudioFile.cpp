/*
 * Tells regular files by their type, not their name, and wraps an opened one in a C stream for
 * SDL.
 */
#include "platform/AudioFile.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host/GameFiles.h"

namespace talvon {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

SDL_RWops* OpenRegularFile(const host::GameFiles& files, const std::string& path) {
  host::FileDescriptor fd = files.OpenForReading(path);
  struct stat info {};
  if (!fd || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  FILE* file = fdopen(fd.Get(), "rb");
  if (!file) return nullptr;
  // The FILE now owns the descriptor: released before fdopen succeeds, it would leak on failure;
  // kept, it would be closed twice.
  fd.Release();
  SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
  if (!stream) std::fclose(file);
  return stream;
}

}  // namespace talvon
