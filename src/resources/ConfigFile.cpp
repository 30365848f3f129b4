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

// A zero byte starts an escape: files written as C strings never held one,
// and the old reader ended a piece at it, so older files read as they always
// did. The byte after it is the escaped one, 'n', 'r' and '0' standing for a
// line feed, a carriage return and a zero byte; with nothing after it, the
// zero byte ends the text as it used to.
constexpr char kEscape = '\0';

char EscapeCode(char c) { return c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\0' ? '0' : c; }
char UnescapeCode(char c) { return c == 'n' ? '\n' : c == 'r' ? '\r' : c == '0' ? '\0' : c; }

// The first `c` at or after `from` that no escape holds, or npos.
size_t FindUnescaped(const std::string& text, char c, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == kEscape) {
      ++i;
    } else if (text[i] == c) {
      return i;
    }
  }
  return std::string::npos;
}

std::string Unescaped(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kEscape) {
      plain += text[i];
    } else if (++i < text.size()) {
      plain += UnescapeCode(text[i]);
    }
  }
  return plain;
}

// What a text must escape, beyond line breaks and zero bytes, to read back
// whole where it stands: a key its '=' and a first byte the reader would
// strip or take for a header, a section name its ']'.
enum class Field { kKey, kValue, kName };

bool NeedsEscape(Field field, char c, bool first) {
  if (c == '\n' || c == '\r' || c == kEscape) return true;
  switch (field) {
    case Field::kKey: return c == '=' || (first && (c == '[' || IsSpace(c)));
    case Field::kValue: return false;
    case Field::kName: return c == ']';
  }
  return false;
}

std::string Escaped(const std::string& text, Field field) {
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (NeedsEscape(field, text[i], i == 0)) {
      escaped += kEscape;
      escaped += EscapeCode(text[i]);
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}

// A line is written only as far as the reader reads it as one: the rest of
// a longer one would come back as lines of its own, and a value ending in
// "[other]" or "x=1" would forge a section or a key.
void PutLine(FILE* out, const std::string& line) {
  std::fwrite(line.data(), 1, std::min(line.size(), kLinePiece), out);
  std::fputc('\n', out);
}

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
    const size_t close = FindUnescaped(line, ']', 1);
    if (close != std::string::npos) section = Unescaped(line.substr(1, close - 1));
    return;
  }
  const size_t equals = FindUnescaped(line, '=', 0);
  if (equals != std::string::npos) {
    file.WriteString(section, Unescaped(line.substr(0, equals)), Unescaped(line.substr(equals + 1)));
  }
}

void WriteSection(FILE* out, const ConfigSection& section, bool with_header) {
  if (with_header) PutLine(out, "[" + Escaped(section.name, Field::kName) + "]");
  for (const ConfigEntry& entry : section.entries)
    PutLine(out, Escaped(entry.key, Field::kKey) + "=" + Escaped(entry.value, Field::kValue));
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
