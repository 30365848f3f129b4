#include "platform/host/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>

namespace talvon::host {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string GetCurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool SetCurrentDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || IsDirectory(path); }

namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The entry of directory named like name ignoring case; name itself when it
// exists as written or nothing matches.
std::string MatchEntry(const std::string& directory, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || FileExists(directory + "/" + name)) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
  if (!dir) return name;
  while (const dirent* entry = readdir(dir.get()))
    if (EqualsIgnoringCase(entry->d_name, name)) return entry->d_name;
  return name;
}

}  // namespace

std::string ResolvePath(const std::string& path) {
  std::string written = path;
  std::replace(written.begin(), written.end(), '\\', '/');
  if (written.empty() || FileExists(written)) return written;
  const bool absolute = written[0] == '/';
  std::string result = absolute ? "/" : "";
  size_t start = absolute ? 1 : 0;
  for (;;) {
    const size_t slash = written.find('/', start);
    const std::string component = written.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const std::string directory = result.empty() ? "." : result;
    result += MatchEntry(directory, component);
    if (slash == std::string::npos) return result;
    result += '/';
    start = slash + 1;
  }
}

std::vector<std::string> ListDirectory(const std::string& path, bool directories_only) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (directories_only && !IsDirectory(path + "/" + name)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace talvon::host
