// The settings-file syntax shared by engine.ini, system.ini, game.inf and
// save files: ordered sections of ordered key=value texts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talvon {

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
  bool Load(const std::string& path);  // a missing file reads as empty
  bool Save(const std::string& path) const;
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
};

// One value from a file by path; the whole file is parsed at each call.
bool ReadConfigString(const std::string& path, const std::string& section, const std::string& key,
                      std::string& out, size_t size, const std::string& default_value);
bool ReadConfigInt(const std::string& path, const std::string& section, const std::string& key, int& out,
                   int default_value);

}  // namespace talvon
