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
}

struct ConfigEntry {
  std::string key;
  std::string value;
};

struct ConfigSection {
  std::string name;  // empty: the unnamed section
  std::vector<ConfigEntry> entries;
};

class ConfigFile {
 public:
  // Settings and saves are small; this bounds a hostile one.
  static constexpr size_t kMaxFileBytes = 16u << 20;

  // A missing file reads as empty, and so does one that is not a regular file
  // or is larger than 16 MiB (a pipe or device would never end).
  bool Load(const std::string& path);
  bool Load(const host::FileDescriptor& file);
  // Line breaks, zero bytes, a key's '=' and a key's first byte that would
  // read as white space or a header, and a section name's ']', are written
  // escaped after a zero byte (which no older file holds), so that every
  // name, key and value reads back whole; other text is written as it is.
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

  const std::vector<ConfigSection>& Sections() const { return sections_; }

 private:
  const std::string* Find(const std::string& section, const std::string& key) const;

  std::vector<ConfigSection> sections_;
  // Positions by name, so that a file of many keys loads in linear time;
  // entry_index_[i] indexes the entries of sections_[i].
  std::unordered_map<std::string, size_t> section_index_;
  std::vector<std::unordered_map<std::string, size_t>> entry_index_;
};

// One value from a file by path; the whole file is parsed at each call.
bool ReadConfigString(const std::string& path, const std::string& section, const std::string& key,
                      std::string& out, size_t size, const std::string& default_value);
bool ReadConfigInt(const std::string& path, const std::string& section, const std::string& key, int& out,
                   int default_value);

}  // namespace talvon
