// A game played from a .zip without unpacking it: its files are read from
// the archive into memory one by one, as the game asks for them. The game is
// the archive's one top-level directory, or its root when game.inf is there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/host/GameFiles.h"

typedef struct zip zip_t;

namespace talvon::host {

class GameArchive {
 public:
  // Whether a path names a game archive: a .zip, or a .talvon (a zip made by
  // talvon-tool pack, a type of its own to desktops), in any case.
  static bool IsArchiveName(const std::string& path);

  // The archive at path, or null with the reason in error: it can't be read
  // or is damaged, or holds a name that climbs out of it, an absolute name
  // or a symbolic link.
  static std::unique_ptr<GameArchive> Open(const std::string& path, std::string& error);
  // The game.inf that Open and OpenFile would find in the archive at path,
  // as OpenFile's result, read from the archive's directory and that file
  // alone: a list of games must not pay for an archive of a million files
  // to read one name. Fails for an archive Open would refuse for its names
  // (ENOENT where it holds no game.inf); libzip's own consistency checks
  // of the whole archive are left to Open.
  static FileDescriptor OpenGameInf(const std::string& path, size_t max_bytes);
  ~GameArchive();
  GameArchive(const GameArchive&) = delete;
  GameArchive& operator=(const GameArchive&) = delete;

  // A file of the game by its path inside the game ('/'-separated, without
  // "." or ".."; found ignoring case when it isn't there as written), as a
  // descriptor of a copy in memory; fails with ENOENT when it is missing,
  // EFBIG when it is larger than max_bytes or inflates past its stated size.
  FileDescriptor OpenFile(const std::string& path, size_t max_bytes) const;

 private:
  explicit GameArchive(zip_t* archive) : archive_(archive) {}
  bool Index(std::string& error);
  FileDescriptor Inflate(uint64_t index, uint64_t size) const;

  zip_t* archive_;
  uint64_t inflate_limit_ = 0;                     // what any one file may inflate to
  std::map<std::string, uint64_t> files_;          // by path inside the game
  std::map<std::string, uint64_t> files_by_case_;  // by that path in lower case
};

}  // namespace talvon::host
