// The settings-file syntax shared by engine.ini, system.ini, game.inf and
// save files: ordered sections of ordered key=value texts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace talvon {

namespace host {
class FileDescriptor;
class GameFiles;
}  // namespace host

// Which file a ConfigFile holds. Settings are read in lines of at most 511
// characters, as they always were, a longer line as several, and written
// only as far as that reads back; files over 16 MiB read as empty. Saves
// hold what games store, so their lines are read and written whole, up to
// 2 GiB a file.
enum class ConfigKind { kSettings, kSave };

// A key or value as a script gives it: 8-bit text is its bytes, one a
// character; wide text (holding a character beyond 255) is UTF-8, a lone
// surrogate as its own three bytes, so every script string has one form.
struct ConfigText {
  std::string bytes;
  bool wide = false;
};

struct ConfigEntry {
  std::string key;
  std::string value;
  bool wide_key = false;  // see ConfigText
  bool wide_value = false;
};

struct ConfigSection {
  std::string name;  // empty: the unnamed section
  std::vector<ConfigEntry> entries;
};

class ConfigFile {
 public:
  explicit ConfigFile(ConfigKind kind = ConfigKind::kSettings) : kind_(kind) {}
  // Settings are small; this bounds a hostile one.
  static constexpr size_t kMaxSettingsBytes = 16u << 20;

  // A missing file reads as empty, and so does one that is not a regular file
  // or is larger than the kind's bound (a pipe or device would never end).
  bool Load(const host::FileDescriptor& file);
  // As Load, but false for an open file that can't be read whole, which a
  // save must not take for empty: its next write would replace it.
  bool LoadWhole(const host::FileDescriptor& file);
  // Line breaks, zero bytes, a key's '=' and a key's first byte that would
  // read as white space or a header, and a section name's ']', are written
  // escaped after a zero byte (which no older file holds), so that every
  // name, key and value reads back whole; wide text starts with a zero byte
  // and 'u'. Other text is written as it is.
  bool Save(const std::string& path) const;
  // Writes the whole file to an open stream and flushes it to the disk;
  // false if any of it failed. The stream stays open.
  bool SaveTo(std::FILE* out) const;
  bool Clear();

  // size is the destination buffer's size: at most size - 1 characters are kept.
  bool ReadString(const std::string& section, const std::string& key, std::string& out, size_t size,
                  const std::string& default_value) const;
  bool ReadInt(const std::string& section, const std::string& key, int& out, int default_value) const;
  bool ReadDouble(const std::string& section, const std::string& key, double& out, double default_value) const;
  bool ReadBool(const std::string& section, const std::string& key, bool& out, bool default_value) const;

  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInt(const std::string& section, const std::string& key, int value);
  bool WriteDouble(const std::string& section, const std::string& key, double value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);

  // Texts of scripts, whole, wide or not: a wide key is another key than the
  // 8-bit one of the same bytes.
  bool WriteText(const std::string& section, const ConfigText& key, ConfigText value);
  // The entry of that key, or null.
  const ConfigEntry* FindText(const std::string& section, const ConfigText& key) const;

  const std::vector<ConfigSection>& Sections() const { return sections_; }

 private:
  // Positions of a section's entries by the hashes of their keys, so that a
  // long key is held once.
  using KeyIndex = std::unordered_multimap<size_t, size_t>;

  const ConfigEntry* Find(const std::string& section, const std::string& key, bool wide_key) const;
  void Put(const std::string& section, const std::string& key, bool wide_key, std::string value, bool wide_value);

  ConfigKind kind_;
  std::vector<ConfigSection> sections_;
  // Positions by name, so that a file of many keys loads in linear time;
  // entry_index_[i] indexes the entries of sections_[i].
  std::unordered_map<std::string, size_t> section_index_;
  std::vector<KeyIndex> entry_index_;
};

// The conversions of the typed getters and setters: atoi's reading, but
// clamped to int; atof's; "%d"; "%f".
int ConfigTextToInt(const std::string& text);
double ConfigTextToDouble(const std::string& text);
std::string IntToConfigText(int value);
std::string DoubleToConfigText(double value);

// One value from a file by path, opened through files; the whole file is
// parsed at each call.
bool ReadConfigString(const host::GameFiles& files, const std::string& path, const std::string& section,
                      const std::string& key, std::string& out, size_t size, const std::string& default_value);
bool ReadConfigInt(const host::GameFiles& files, const std::string& path, const std::string& section,
                   const std::string& key, int& out, int default_value);

}  // namespace talvon
