// Zipped games: an archive of any bytes is opened as a game, and files of
// likely names are read out of it, within the limits a game's files have.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/host/GameArchive.h"

namespace {

constexpr size_t kMaxBytes = 1 << 20;

// A file found is a regular file of at most max_bytes that reads whole;
// one not found fails with ENOENT. Either way, true if it was found.
bool ReadOut(const talvon::host::GameArchive& archive, const std::string& name) {
  using talvon::fuzz::Require;
  errno = 0;
  const talvon::host::FileDescriptor file = archive.OpenFile(name, kMaxBytes);
  const bool found = file || errno != ENOENT;
  if (file) {
    std::vector<uint8_t> bytes;
    Require(talvon::host::ReadRegularFile(file, bytes, kMaxBytes));
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using talvon::fuzz::Require;
  const std::string path = talvon::fuzz::WriteInput(".zip", data, size);
  if (path.empty()) return 0;
  std::string error;
  const auto archive = talvon::host::GameArchive::Open(path, error);
  Require(archive || !error.empty());  // a refusal says why
  if (archive) {
    // A name is found ignoring case when it isn't there as written.
    Require(ReadOut(*archive, "game.inf") == ReadOut(*archive, "GAME.INF"));
    Require(ReadOut(*archive, "scripts/main.js") == ReadOut(*archive, "Scripts/MAIN.js"));
    for (const char* name : {"maps/town.rmp", "a"}) ReadOut(*archive, name);
    Require(!ReadOut(*archive, ""));  // names a directory, not a file
  }
  std::remove(path.c_str());
  return 0;
}
