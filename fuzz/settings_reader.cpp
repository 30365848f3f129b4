// Settings files (engine.ini, game.inf, save files): a file of any bytes is
// loaded, every value read as each type, written back and loaded again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "resources/ConfigFile.h"

namespace {

void ReadEveryValue(const talvon::ConfigFile& file) {
  for (const talvon::ConfigSection& section : file.Sections()) {
    for (const talvon::ConfigEntry& entry : section.entries) {
      std::string text;
      int number = 0;
      double real = 0;
      bool flag = false;
      file.ReadString(section.name, entry.key, text, entry.value.size() % 7 + 1, "");
      file.ReadInt(section.name, entry.key, number, 0);
      file.ReadDouble(section.name, entry.key, real, 0);
      file.ReadBool(section.name, entry.key, flag, false);
      if (!file.FindText(section.name, talvon::ConfigText{entry.key, entry.wide_key})) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = talvon::fuzz::WriteInput(".ini", data, size);
  if (path.empty()) return 0;
  // Both kinds: settings read in pieces, saves whole.
  const talvon::ConfigKind kind = size % 2 ? talvon::ConfigKind::kSave : talvon::ConfigKind::kSettings;
  talvon::ConfigFile file(kind);
  file.Load(path);
  ReadEveryValue(file);
  file.WriteInt("fuzz", "number", static_cast<int>(size));
  file.Save(path);
  talvon::ConfigFile again(kind);
  again.Load(path);
  ReadEveryValue(again);
  std::remove(path.c_str());
  return 0;
}
