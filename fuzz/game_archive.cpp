// Zipped games: an archive of any bytes is opened as a game, and every file
// it lists is read out of it, within the limits a game's files have.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/host/GameArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = talvon::fuzz::WriteInput(".zip", data, size);
  if (path.empty()) return 0;
  std::string error;
  if (const auto archive = talvon::host::GameArchive::Open(path, error)) {
    for (const char* name : {"game.inf", "GAME.INF", "scripts/main.js", "maps/town.rmp", "a", ""}) {
      std::vector<uint8_t> bytes;
      talvon::host::ReadRegularFile(archive->OpenFile(name, 1 << 20), bytes, 1 << 20);
    }
  }
  std::remove(path.c_str());
  return 0;
}
