#include "resources/ConfigFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace talvon {
namespace {

// Lines are read in pieces of at most this many characters; a longer line is
// handled as several lines.
constexpr int kLinePiece = 511;

// atoi's reading (white space, sign, digits), but a number beyond the range of
// int is clamped instead of being undefined.
int ParseInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// Applies one line (one piece) of the file to the current section.
void ParseLine(std::string line, std::string& section, ConfigFile& file) {
  const size_t newline = line.find('\n');
  if (newline != std::string::npos) {
    line.erase(newline);
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  size_t start = 0;
  while (start < line.size() && IsSpace(line[start])) ++start;
  line.erase(0, start);
  if (!line.empty() && line[0] == '[') {
    const size_t close = line.find(']');
    if (close != std::string::npos) section = line.substr(1, close - 1);
    return;
  }
  const size_t equals = line.find('=');
  if (equals != std::string::npos) file.WriteString(section, line.substr(0, equals), line.substr(equals + 1));
}

void WriteSection(FILE* out, const ConfigSection& section, bool with_header) {
  if (with_header) std::fprintf(out, "[%s]\n", section.name.c_str());
  for (const ConfigEntry& entry : section.entries) {
    std::fwrite(entry.key.data(), 1, entry.key.size(), out);
    std::fputc('=', out);
    std::fwrite(entry.value.data(), 1, entry.value.size(), out);
    std::fputc('\n', out);
  }
  std::fputc('\n', out);
}

}  // namespace

bool ConfigFile::Load(const std::string& path) {
  File in(std::fopen(path.c_str(), "r"), std::fclose);
  if (!in) return true;
  std::string section;
  char buffer[kLinePiece + 1];
  while (std::fgets(buffer, sizeof buffer, in.get())) {
    // fgets stops at a zero byte only in the sense of not seeing it; keep the
    // piece up to the first terminator, as a C string would be.
    ParseLine(std::string(buffer, std::strlen(buffer)), section, *this);
  }
  return true;
}

bool ConfigFile::Save(const std::string& path) const {
  File out(std::fopen(path.c_str(), "w"), std::fclose);
  if (!out) return false;
  for (const ConfigSection& section : sections_)
    if (section.name.empty()) WriteSection(out.get(), section, false);
  for (const ConfigSection& section : sections_)
    if (!section.name.empty()) WriteSection(out.get(), section, true);
  // On disk before the caller relies on it (save files are renamed over
  // their old contents right after).
  return std::fflush(out.get()) == 0 && !std::ferror(out.get()) && fsync(fileno(out.get())) == 0;
}

bool ConfigFile::Clear() {
  sections_.clear();
  return true;
}

const std::string* ConfigFile::Find(const std::string& section, const std::string& key) const {
  for (const ConfigSection& s : sections_) {
    if (s.name != section) continue;
    for (const ConfigEntry& e : s.entries)
      if (e.key == key) return &e.value;
    return nullptr;
  }
  return nullptr;
}

bool ConfigFile::ReadString(const std::string& section, const std::string& key, std::string& out, size_t size,
                            const std::string& default_value) const {
  const std::string* value = Find(section, key);
  const std::string& source = value ? *value : default_value;
  out = size == 0 ? std::string() : source.substr(0, size - 1);
  return true;
}

bool ConfigFile::ReadInt(const std::string& section, const std::string& key, int& out, int default_value) const {
  const std::string* value = Find(section, key);
  out = value ? ParseInt(*value) : default_value;
  return true;
}

bool ConfigFile::ReadDouble(const std::string& section, const std::string& key, double& out,
                            double default_value) const {
  const std::string* value = Find(section, key);
  out = value ? std::atof(value->c_str()) : default_value;
  return true;
}

bool ConfigFile::ReadBool(const std::string& section, const std::string& key, bool& out, bool default_value) const {
  int number = 0;
  ReadInt(section, key, number, default_value ? 1 : 0);
  out = number != 0;
  return true;
}

bool ConfigFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  ConfigSection* target = nullptr;
  for (ConfigSection& s : sections_)
    if (s.name == section) target = &s;
  if (!target) {
    sections_.push_back(ConfigSection{section, {}});
    target = &sections_.back();
  }
  for (ConfigEntry& e : target->entries) {
    if (e.key == key) {
      e.value = value;
      return true;
    }
  }
  target->entries.push_back(ConfigEntry{key, value});
  return true;
}

bool ConfigFile::WriteInt(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool ConfigFile::WriteDouble(const std::string& section, const std::string& key, double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%f", value);
  return WriteString(section, key, text);
}

bool ConfigFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteInt(section, key, value ? 1 : 0);
}

bool ReadConfigString(const std::string& path, const std::string& section, const std::string& key,
                      std::string& out, size_t size, const std::string& default_value) {
  out = size == 0 ? std::string() : default_value.substr(0, size - 1);
  ConfigFile file;
  file.Load(path);
  file.ReadString(section, key, out, size, default_value);
  file.Clear();
  return true;
}

bool ReadConfigInt(const std::string& path, const std::string& section, const std::string& key, int& out,
                   int default_value) {
  out = default_value;
  ConfigFile file;
  file.Load(path);
  file.ReadInt(section, key, out, default_value);
  file.Clear();
  return true;
}

}  // namespace talvon
