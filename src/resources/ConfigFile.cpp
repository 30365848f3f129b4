#include "resources/ConfigFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "platform/host/GameFiles.h"

namespace talvon {
namespace {

// Lines are read in pieces of at most this many characters; a longer line is
// handled as several lines.
constexpr size_t kLinePiece = 511;
constexpr size_t kMaxFileBytes = 16u << 20;  // settings and saves are small; this bounds a hostile one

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

// The piece of the file that starts at `at`, read as text: through the first
// line feed or kLinePiece characters, whichever comes first, a carriage
// return and line feed counting as one line feed (so a line that ends its
// piece with the carriage return still ends there). Returns where the next
// piece starts.
size_t NextPiece(const std::vector<uint8_t>& data, size_t at, std::string& piece) {
  piece.clear();
  while (at < data.size() && piece.size() < kLinePiece) {
    char c = static_cast<char>(data[at++]);
    if (c == '\r' && at < data.size() && data[at] == '\n') c = static_cast<char>(data[at++]);
    piece += c;
    if (c == '\n') break;
  }
  return at;
}

// Applies one line (one piece) of the file to the current section.
void ParseLine(std::string line, std::string& section, ConfigFile& file) {
  line.erase(std::min(line.find('\0'), line.size()));  // read as a C string: a zero byte ends the piece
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

bool ConfigFile::Load(const std::string& path) { return Load(host::OpenForReading(path)); }

bool ConfigFile::Load(const host::FileDescriptor& file) {
  std::vector<uint8_t> data;
  if (!host::ReadRegularFile(file, data, kMaxFileBytes)) return true;
  std::string section;
  std::string piece;
  for (size_t at = 0; at < data.size();) {
    at = NextPiece(data, at, piece);
    ParseLine(piece, section, *this);
  }
  return true;
}

bool ConfigFile::Save(const std::string& path) const {
  File out(std::fopen(path.c_str(), "w"), std::fclose);
  return out && SaveTo(out.get()) && std::fclose(out.release()) == 0;
}

bool ConfigFile::SaveTo(std::FILE* out) const {
  for (const ConfigSection& section : sections_)
    if (section.name.empty()) WriteSection(out, section, false);
  for (const ConfigSection& section : sections_)
    if (!section.name.empty()) WriteSection(out, section, true);
  // On disk before the caller relies on it (save files are renamed over
  // their old contents right after).
  return std::fflush(out) == 0 && !std::ferror(out) && fsync(fileno(out)) == 0;
}

bool ConfigFile::Clear() {
  sections_.clear();
  section_index_.clear();
  entry_index_.clear();
  return true;
}

const std::string* ConfigFile::Find(const std::string& section, const std::string& key) const {
  const auto s = section_index_.find(section);
  if (s == section_index_.end()) return nullptr;
  const auto& entries = entry_index_[s->second];
  const auto e = entries.find(key);
  return e == entries.end() ? nullptr : &sections_[s->second].entries[e->second].value;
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
  const auto [s, new_section] = section_index_.try_emplace(section, sections_.size());
  if (new_section) {
    sections_.push_back(ConfigSection{section, {}});
    entry_index_.emplace_back();
  }
  std::vector<ConfigEntry>& entries = sections_[s->second].entries;
  const auto [e, new_entry] = entry_index_[s->second].try_emplace(key, entries.size());
  if (new_entry) {
    entries.push_back(ConfigEntry{key, value});
  } else {
    entries[e->second].value = value;
  }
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
