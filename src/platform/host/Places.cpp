#include "platform/host/Places.h"

#include <cstdlib>

#include "platform/host/FileSystem.h"

namespace talvon::host {
namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// An XDG base directory: the variable when it is an absolute path, else the
// default under the home directory.
std::string BaseDirectory(const char* variable, const char* under_home) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/tmp") + "/" + under_home;
}

}  // namespace

std::string RuntimeDirectory() {
  const std::string executable_directory = DirectoryOf(ExecutablePath());
  if (IsDirectory(executable_directory + "/system")) return executable_directory;
  return DirectoryOf(executable_directory) + "/share/talvon";
}

std::string ConfigurationProgram() {
  const std::string directory = DirectoryOf(ExecutablePath());
  const std::string beside = directory + "/config";
  return FileExists(beside) ? beside : directory + "/talvon-config";
}

std::string ConfigurationProgramName() { return FileNameOf(ConfigurationProgram()); }

std::string PlayerDataDirectory() { return BaseDirectory("XDG_DATA_HOME", ".local/share") + "/talvon"; }

std::string PlayerConfigDirectory() { return BaseDirectory("XDG_CONFIG_HOME", ".config") + "/talvon"; }

std::vector<std::string> GameDirectories() {
  return {PlayerDataDirectory() + "/games", RuntimeDirectory() + "/games"};
}

bool MakeDirectories(const std::string& path) {
  if (path.empty() || IsDirectory(path)) return true;
  const std::string parent = DirectoryOf(path);
  return (parent == path || MakeDirectories(parent)) && MakeDirectory(path);
}

std::string SettingsToRead(const std::string& runtime_path) {
  const std::string player_copy = PlayerConfigDirectory() + "/" + FileNameOf(runtime_path);
  return FileExists(player_copy) ? player_copy : runtime_path;
}

std::string SettingsToWrite(const std::string& runtime_path) {
  MakeDirectories(PlayerConfigDirectory());
  return PlayerConfigDirectory() + "/" + FileNameOf(runtime_path);
}

}  // namespace talvon::host
