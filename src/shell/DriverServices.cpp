#include "shell/DriverServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/ConfigFile.h"
#include "platform/VideoDriverInterface.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Places.h"
#include "platform/host/Terminal.h"
#include "shell/Screenshots.h"

namespace talvon {
namespace {

// A settings file larger than this is no driver's: it is not rewritten.
constexpr std::streamsize kMaxSettingsBytes = 1 << 16;

std::string SettingsPathOf(const std::string& library_path) {
  std::string path = library_path;
  if (path.empty() || path[0] != '/') path = host::GetCurrentDirectory() + "/" + path;
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot > slash) path.erase(dot);
  return path + ".ini";
}

// Copies text into a caller's buffer of size bytes, cut to fit, always ended.
void CopyOut(const std::string& text, char* out, int size) {
  if (!out || size <= 0) return;
  const size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

std::string ReadBounded(const std::string& path) {
  std::string text;
  if (std::ifstream in{path, std::ios::binary}) {
    text.resize(kMaxSettingsBytes);
    in.read(text.data(), kMaxSettingsBytes);
    text.resize(static_cast<size_t>(in.gcount()));
  }
  return text;
}

// Whether the line (from its first non-blank byte at start) sets key.
bool SetsKey(const std::string& line, size_t start, const std::string& key) {
  if (line.compare(start, key.size(), key) != 0) return false;
  const size_t equals = line.find('=', start);
  return equals != std::string::npos && line.find_first_not_of(" \t", start + key.size()) == equals;
}

// The file's lines with key=value in place of the first line that sets the
// key before any [section], else as the last line before the first section
// (where a reader of the keys before the sections finds it). Other lines
// and their comments stay as they were.
std::string WithSetting(const std::string& lines, const std::string& key, const std::string& value) {
  std::istringstream reader(lines);
  std::ostringstream out;
  const std::string setting = key + "=" + value;
  bool written = false;
  for (std::string line; std::getline(reader, line);) {
    const size_t start = line.find_first_not_of(" \t");
    const bool header = start != std::string::npos && line[start] == '[';
    if (!written && header) {
      out << setting << '\n';
      written = true;
    }
    const bool replaced = !written && start != std::string::npos && SetsKey(line, start, key);
    out << (replaced ? setting : line) << '\n';
    written = written || replaced;
  }
  if (!written) out << setting << '\n';
  return out.str();
}

DriverServices& Of(void* context) { return *static_cast<DriverServices*>(context); }

int ReadSettingIntService(void* context, const char* key, int fallback) {
  return key ? Of(context).ReadSettingInt(key, fallback) : fallback;
}

void ReadSettingTextService(void* context, const char* key, const char* fallback, char* value, int size) {
  const std::string fallback_text = fallback ? fallback : "";
  CopyOut(key ? Of(context).ReadSettingText(key, fallback_text) : fallback_text, value, size);
}

int WriteSettingService(void* context, const char* key, const char* value) {
  return key && *key && value && Of(context).WriteSetting(key, value);
}

int SaveScreenshotService(void*, int width, int height, const void* pixels, char* note, int note_size) {
  ScreenshotResult saved{false, "Screenshot failed"};
  if (pixels && width > 0 && height > 0) saved = SaveScreenshot(width, height, static_cast<const RGBA*>(pixels));
  CopyOut(saved.note, note, note_size);
  return saved.saved;
}

void PrintLineService(void*, const char* line) { host::PrintfForTerminal(stderr, "%s\n", line ? line : ""); }

}  // namespace

DriverServices::DriverServices(const host::GameFiles& files, const std::string& library_path)
    : files_(files), settings_path_(SettingsPathOf(library_path)), table_{TALVON_VIDEO_DRIVER_VERSION,
                                                                          sizeof(TalvonDriverHost),
                                                                          this,
                                                                          &ReadSettingIntService,
                                                                          &ReadSettingTextService,
                                                                          &WriteSettingService,
                                                                          &SaveScreenshotService,
                                                                          &PrintLineService} {}

int DriverServices::ReadSettingInt(const std::string& key, int fallback) const {
  int value = fallback;
  ReadConfigInt(files_, host::SettingsToRead(settings_path_), "", key, value, fallback);
  return value;
}

std::string DriverServices::ReadSettingText(const std::string& key, const std::string& fallback) const {
  std::string value;
  // Settings lines are at most 511 characters: so are their values.
  ReadConfigString(files_, host::SettingsToRead(settings_path_), "", key, value, 512, fallback);
  return value;
}

// The file is replaced whole, never left half written.
bool DriverServices::WriteSetting(const std::string& key, const std::string& value) const {
  const std::string text = WithSetting(ReadBounded(host::SettingsToRead(settings_path_)), key, value);
  const std::string target = host::SettingsToWrite(settings_path_);
  const auto write = [&](std::FILE* out) { return std::fwrite(text.data(), 1, text.size(), out) == text.size(); };
  if (host::WriteFileWhole(target, write) != 0) {
    host::PrintfForTerminal(stderr, "Could not remember the video driver's %s in %s\n", key.c_str(), target.c_str());
    return false;
  }
  return true;
}

}  // namespace talvon
