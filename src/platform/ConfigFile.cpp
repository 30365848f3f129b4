#include "platform/ConfigFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>

#include <unistd.h>

#include "platform/host/GameFiles.h"

namespace talvon {
namespace {

// Settings are read in pieces of at most this many characters; a longer
// line is handled as several lines.
constexpr size_t kLinePiece = 511;
constexpr size_t kWholeLines = SIZE_MAX;
// A save holds what a game stored, which the script heap bounds.
constexpr size_t kMaxSaveBytes = size_t{2} << 30;

size_t LineLimit(ConfigKind kind) { return kind == ConfigKind::kSave ? kWholeLines : kLinePiece; }
size_t MaxBytes(ConfigKind kind) { return kind == ConfigKind::kSave ? kMaxSaveBytes : ConfigFile::kMaxSettingsBytes; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// The line of the file that starts at `at`, read as text: through the first
// line feed or `limit` characters, whichever comes first, a carriage return
// and line feed counting as one line feed (so a line that ends its piece
// with the carriage return still ends there). `line` is its text without the
// line feed and a carriage return before it. Returns where the next starts.
size_t NextLine(std::string_view data, size_t at, size_t limit, std::string_view& line) {
  const size_t feed = data.find('\n', at);
  const bool ends = feed != std::string_view::npos;
  size_t length = (ends ? feed : data.size()) - at;
  if (ends && length > 0 && data[feed - 1] == '\r') --length;
  if (length + (ends ? 1 : 0) > limit) {
    line = data.substr(at, limit);
    return at + limit;
  }
  line = data.substr(at, length);
  if (ends && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return ends ? feed + 1 : data.size();
}

// A zero byte starts an escape: files written as C strings never held one,
// and the old reader ended a piece at it, so older files read as they always
// did. The byte after it is the escaped one, 'n', 'r' and '0' standing for a
// line feed, a carriage return and a zero byte; with nothing after it, the
// zero byte ends the text as it used to. A text that starts with the zero
// byte and 'u' is wide text: its UTF-8 follows, escaped the same way (no
// writer escaped a 'u').
constexpr char kEscape = '\0';
constexpr std::string_view WideMark() { return std::string_view("\0u", 2); }

char EscapeCode(char c) { return c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\0' ? '0' : c; }
char UnescapeCode(char c) { return c == 'n' ? '\n' : c == 'r' ? '\r' : c == '0' ? '\0' : c; }

// The first `c` at or after `from` that no escape holds, or npos.
size_t FindUnescaped(std::string_view text, char c, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == kEscape) {
      ++i;
    } else if (text[i] == c) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string Unescaped(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t escape = std::min(text.find(kEscape, at), text.size());
    plain.append(text, at, escape - at);
    if (escape + 1 < text.size()) plain += UnescapeCode(text[escape + 1]);
    at = escape + 2;
  }
  return plain;
}

ConfigText DecodedText(std::string_view text) {
  const bool wide = text.substr(0, WideMark().size()) == WideMark();
  return ConfigText{Unescaped(wide ? text.substr(WideMark().size()) : text), wide};
}

// What a text must escape, beyond line breaks and zero bytes, to read back
// whole where it stands: a key its '=' and a first byte the reader would
// strip or take for a header, a section name its ']'.
enum class Field { kKey, kValue, kName };

bool NeedsEscape(Field field, char c, bool first) {
  if (c == '\n' || c == '\r' || c == kEscape) return true;
  switch (field) {
    case Field::kKey:
      return c == '=' || (first && (c == '[' || IsSpace(c)));
    case Field::kValue:
      return false;
    case Field::kName:
      return c == ']';
  }
  return false;
}

// One line of the file on its way out. Settings get only as much as the
// reader reads as one line: the rest of a longer one would come back as
// lines of its own, and a value ending in "[other]" or "x=1" would forge a
// section or a key.
class LineWriter {
 public:
  LineWriter(std::FILE* out, size_t room) : out_(out), room_(room) {}

  void Put(std::string_view bytes) {
    const size_t count = std::min(bytes.size(), room_);
    std::fwrite(bytes.data(), 1, count, out_);
    room_ -= count;
  }

  void PutText(std::string_view text, bool wide, Field field) {
    if (wide) Put(WideMark());
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (!NeedsEscape(field, text[i], i == 0)) continue;
      Put(text.substr(run, i - run));
      const char escape[2] = {kEscape, EscapeCode(text[i])};
      Put(std::string_view(escape, 2));
      run = i + 1;
    }
    Put(text.substr(run));
  }

  void End() { std::fputc('\n', out_); }

 private:
  std::FILE* out_;
  size_t room_;
};

// Applies one line of the file to the current section.
void ParseLine(std::string_view line, std::string& section, ConfigFile& file) {
  size_t start = 0;
  while (start < line.size() && IsSpace(line[start])) ++start;
  line.remove_prefix(start);
  if (!line.empty() && line[0] == '[') {
    const size_t close = FindUnescaped(line, ']', 1);
    if (close != std::string_view::npos) section = Unescaped(line.substr(1, close - 1));
    return;
  }
  const size_t equals = FindUnescaped(line, '=', 0);
  if (equals != std::string_view::npos) {
    file.WriteText(section, DecodedText(line.substr(0, equals)), DecodedText(line.substr(equals + 1)));
  }
}

void WriteSection(FILE* out, const ConfigSection& section, bool with_header, size_t room) {
  if (with_header) {
    LineWriter line(out, room);
    line.Put("[");
    line.PutText(section.name, false, Field::kName);
    line.Put("]");
    line.End();
  }
  for (const ConfigEntry& entry : section.entries) {
    LineWriter line(out, room);
    line.PutText(entry.key, entry.wide_key, Field::kKey);
    line.Put("=");
    line.PutText(entry.value, entry.wide_value, Field::kValue);
    line.End();
  }
  std::fputc('\n', out);
}

size_t KeyHash(std::string_view key, bool wide) {
  const size_t hash = std::hash<std::string_view>{}(key);
  return wide ? ~hash : hash;
}

}  // namespace

// A number beyond the range of int is clamped: atoi's would be undefined.
int ConfigTextToInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

double ConfigTextToDouble(const std::string& text) { return std::atof(text.c_str()); }

std::string IntToConfigText(int value) { return std::to_string(value); }

std::string DoubleToConfigText(double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

bool ConfigFile::Load(const host::FileDescriptor& file) {
  LoadWhole(file);
  return true;
}

bool ConfigFile::LoadWhole(const host::FileDescriptor& file) {
  if (!file) return true;
  std::vector<uint8_t> bytes;
  if (!host::ReadRegularFile(file, bytes, MaxBytes(kind_))) return false;
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string section;
  std::string_view line;
  for (size_t at = 0; at < data.size();) {
    at = NextLine(data, at, LineLimit(kind_), line);
    ParseLine(line, section, *this);
  }
  return true;
}

bool ConfigFile::Save(const std::string& path) const {
  File out(std::fopen(path.c_str(), "w"), std::fclose);
  return out && SaveTo(out.get()) && std::fclose(out.release()) == 0;
}

bool ConfigFile::SaveTo(std::FILE* out) const {
  const size_t room = LineLimit(kind_);
  for (const ConfigSection& section : sections_)
    if (section.name.empty()) WriteSection(out, section, false, room);
  for (const ConfigSection& section : sections_)
    if (!section.name.empty()) WriteSection(out, section, true, room);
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

const ConfigEntry* ConfigFile::Find(const std::string& section, const std::string& key, bool wide_key) const {
  const auto s = section_index_.find(section);
  if (s == section_index_.end()) return nullptr;
  const std::vector<ConfigEntry>& entries = sections_[s->second].entries;
  const auto [first, last] = entry_index_[s->second].equal_range(KeyHash(key, wide_key));
  for (auto e = first; e != last; ++e) {
    const ConfigEntry& entry = entries[e->second];
    if (entry.wide_key == wide_key && entry.key == key) return &entry;
  }
  return nullptr;
}

const ConfigEntry* ConfigFile::FindText(const std::string& section, const ConfigText& key) const {
  return Find(section, key.bytes, key.wide);
}

bool ConfigFile::ReadString(const std::string& section, const std::string& key, std::string& out, size_t size,
                            const std::string& default_value) const {
  const ConfigEntry* entry = Find(section, key, false);
  const std::string& source = entry ? entry->value : default_value;
  out = size == 0 ? std::string() : source.substr(0, size - 1);
  return true;
}

bool ConfigFile::ReadInt(const std::string& section, const std::string& key, int& out, int default_value) const {
  const ConfigEntry* entry = Find(section, key, false);
  out = entry ? ConfigTextToInt(entry->value) : default_value;
  return true;
}

bool ConfigFile::ReadDouble(const std::string& section, const std::string& key, double& out,
                            double default_value) const {
  const ConfigEntry* entry = Find(section, key, false);
  out = entry ? ConfigTextToDouble(entry->value) : default_value;
  return true;
}

bool ConfigFile::ReadBool(const std::string& section, const std::string& key, bool& out, bool default_value) const {
  int number = 0;
  ReadInt(section, key, number, default_value ? 1 : 0);
  out = number != 0;
  return true;
}

bool ConfigFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Put(section, key, false, value, false);
  return true;
}

bool ConfigFile::WriteText(const std::string& section, const ConfigText& key, ConfigText value) {
  Put(section, key.bytes, key.wide, std::move(value.bytes), value.wide);
  return true;
}

void ConfigFile::Put(const std::string& section, const std::string& key, bool wide_key, std::string value,
                     bool wide_value) {
  const auto [s, new_section] = section_index_.try_emplace(section, sections_.size());
  if (new_section) {
    sections_.push_back(ConfigSection{section, {}});
    entry_index_.emplace_back();
  }
  std::vector<ConfigEntry>& entries = sections_[s->second].entries;
  if (const ConfigEntry* found = Find(section, key, wide_key)) {
    ConfigEntry& entry = entries[static_cast<size_t>(found - entries.data())];
    entry.value = std::move(value);
    entry.wide_value = wide_value;
    return;
  }
  entry_index_[s->second].emplace(KeyHash(key, wide_key), entries.size());
  entries.push_back(ConfigEntry{key, std::move(value), wide_key, wide_value});
}

bool ConfigFile::WriteInt(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, IntToConfigText(value));
}

bool ConfigFile::WriteDouble(const std::string& section, const std::string& key, double value) {
  return WriteString(section, key, DoubleToConfigText(value));
}

bool ConfigFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteInt(section, key, value ? 1 : 0);
}

bool ReadConfigString(const host::GameFiles& files, const std::string& path, const std::string& section,
                      const std::string& key, std::string& out, size_t size, const std::string& default_value) {
  out = size == 0 ? std::string() : default_value.substr(0, size - 1);
  ConfigFile file;
  file.Load(files.OpenForReading(path));
  file.ReadString(section, key, out, size, default_value);
  file.Clear();
  return true;
}

bool ReadConfigInt(const host::GameFiles& files, const std::string& path, const std::string& section,
                   const std::string& key, int& out, int default_value) {
  out = default_value;
  ConfigFile file;
  file.Load(files.OpenForReading(path));
  file.ReadInt(section, key, out, default_value);
  file.Clear();
  return true;
}

}  // namespace talvon
