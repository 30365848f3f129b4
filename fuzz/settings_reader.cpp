// Settings files (engine.ini, game.inf, save files): a file of any bytes is
// loaded and every value read as each type; then a key and value made of the
// input's first bytes (line breaks, zero bytes, '=' and '[' among them) are
// written, the file saved and loaded again, and they must read back whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/ConfigFile.h"
#include "platform/host/GameFiles.h"

namespace {

using talvon::fuzz::Require;

void ReadEveryValue(const talvon::ConfigFile& file) {
  for (const talvon::ConfigSection& section : file.Sections()) {
    for (const talvon::ConfigEntry& entry : section.entries) {
      std::string text;
      int number = 0;
      double real = 0;
      bool flag = false;
      // At most size - 1 characters of the value are kept. ReadString
      // names 8-bit keys; a wide key of the same bytes is another key.
      const size_t kept = entry.value.size() % 7 + 1;
      file.ReadString(section.name, entry.key, text, kept, "");
      if (!entry.wide_key) Require(text.size() < kept && entry.value.compare(0, text.size(), text) == 0);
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
  file.Load(talvon::host::GameFiles().OpenForReading(path));
  ReadEveryValue(file);
  // Short enough that their line fits a settings line however escaped.
  const std::string bytes(data, data + std::min<size_t>(size, 120));
  const std::string key = bytes.substr(0, bytes.size() / 3), value = bytes.substr(bytes.size() / 3);
  file.WriteString("fuzz", key, value);
  Require(file.Save(path));
  talvon::ConfigFile again(kind);
  again.Load(talvon::host::GameFiles().OpenForReading(path));
  ReadEveryValue(again);
  std::string read;
  again.ReadString("fuzz", key, read, value.size() + 1, "(none)");
  Require(read == value);
  std::remove(path.c_str());
  return 0;
}
