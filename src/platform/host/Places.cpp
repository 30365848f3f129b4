/*
 * Works out paths from two starting points: the executable's location for the runtime's tree and
 * the XDG variables for the player's directories. Each call computes its answer afresh from the
 * environment and the file system, so no state is kept and no order of calls is needed.
 * PlayerSavesName joins a readable name to a path hash, and IsPlayerSavesName recognizes the
 * fixed-width tail this gives.
 */
#include "platform/host/Places.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/host/FileSystem.h"

namespace talvon::host {
namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// An XDG base directory: the variable when it is an absolute path, else the
// default under the home directory.
std::string BaseDirectory(const char* variable, const char* under_home) {
  const char* value = std::getenv(variable);
  // The XDG specification has relative values ignored, so they fall through to the default.
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/tmp") + "/" + under_home;
}

// Letters, digits, '-', '_' and '.' (but not first, which would hide the
// directory) stand for themselves; any other byte is %XX.
std::string SafeDirectoryName(const std::string& name) {
  constexpr size_t kMaxBytes = 64;  // leaves room for the hash, and is still readable
  static const char kDigits[] = "0123456789ABCDEF";
  std::string safe;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || (c == '.' && !safe.empty());
    const unsigned char byte = static_cast<unsigned char>(c);
    const std::string piece = plain ? std::string(1, c) : std::string{'%', kDigits[byte >> 4], kDigits[byte & 15]};
    // Stops before a piece that would not fit, so a %XX is never cut in half: "My Game" gives
    // "My%20Game", and a name with 63 bytes used has no room for "%20".
    if (safe.size() + piece.size() > kMaxBytes) break;
    safe += piece;
  }
  return safe.empty() ? "game" : safe;
}

constexpr size_t kHashDigits = 16;

// 64-bit FNV-1a in lower-case hex: the same across runs, builds and machines.
std::string PathHash(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
  // change the hash between machines.
  for (const char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[kHashDigits + 1];
  std::snprintf(text, sizeof text, "%0*llx", static_cast<int>(kHashDigits), static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

std::string InstalledTree() {
  const std::string executable_directory = DirectoryOf(ExecutablePath());
  // With no system/ beside it, /usr/bin/talvon gives /usr/share/talvon.
  if (IsDirectory(executable_directory + "/system")) return "";
  return DirectoryOf(executable_directory) + "/share/talvon";
}

std::string ConfigurationProgram() {
  const std::string directory = DirectoryOf(ExecutablePath());
  const std::string beside = directory + "/config";
  return FileExists(beside) ? beside : directory + "/talvon-config";
}

std::string ConfigurationProgramName() { return FileNameOf(ConfigurationProgram()); }

std::string RuntimeDirectory() {
  const std::string installed = InstalledTree();
  return installed.empty() ? DirectoryOf(ExecutablePath()) : installed;
}

std::string PlayerDataDirectory() { return BaseDirectory("XDG_DATA_HOME", ".local/share") + "/talvon"; }

std::string PlayerConfigDirectory() { return BaseDirectory("XDG_CONFIG_HOME", ".config") + "/talvon"; }

std::vector<std::string> GameDirectories() { return {PlayerDataDirectory() + "/games", RuntimeDirectory() + "/games"}; }

std::string PlayerSavesName(const std::string& real_path) {
  std::string name = FileNameOf(real_path);
  // ".zip" goes first, so "Quest.talvon.zip" becomes "Quest". The hash below still takes the full
  // path, extensions included.
  if (EndsWithIgnoringCase(name, ".zip")) name.erase(name.size() - 4);
  if (EndsWithIgnoringCase(name, ".talvon")) name.erase(name.size() - 7);
  return SafeDirectoryName(name) + "-" + PathHash(real_path);
}

bool IsPlayerSavesName(const std::string& name) {
  // The shortest form is 18 bytes: one of the name, the '-' and 16 digits. Checking the size first
  // keeps the subtractions from wrapping below zero.
  if (name.size() < kHashDigits + 2 || name[name.size() - kHashDigits - 1] != '-') return false;
  return name.find_first_not_of("0123456789abcdef", name.size() - kHashDigits) == std::string::npos;
}

bool IsWritableDirectory(const std::string& path) { return IsDirectory(path) && access(path.c_str(), W_OK) == 0; }

bool MakeDirectories(const std::string& path) {
  if (path.empty() || IsDirectory(path)) return true;
  const std::string parent = DirectoryOf(path);
  // The recursion ends at a directory that exists, or where DirectoryOf returns its own argument,
  // as it does for "/" and ".".
  return (parent == path || MakeDirectories(parent)) && MakeDirectory(path);
}

std::string SettingsToRead(const std::string& runtime_path) {
  // Only the file name is kept: system/video/software.ini is looked up as software.ini, so
  // settings files need distinct names across the runtime's tree.
  const std::string player_copy = PlayerConfigDirectory() + "/" + FileNameOf(runtime_path);
  return FileExists(player_copy) ? player_copy : runtime_path;
}

std::string SettingsToWrite(const std::string& runtime_path) {
  MakeDirectories(PlayerConfigDirectory());
  return PlayerConfigDirectory() + "/" + FileNameOf(runtime_path);
}

}  // namespace talvon::host
