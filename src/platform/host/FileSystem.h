// Directories and paths: the working directory, listings, the executable's
// own path.
#pragma once

#include <string>
#include <vector>

namespace talvon::host {

std::string ExecutablePath();  // full path of the running program
std::string GetCurrentDirectory();
bool SetCurrentDirectory(const std::string& path);
bool MakeDirectory(const std::string& path);  // true if it exists afterwards
bool IsDirectory(const std::string& path);
bool FileExists(const std::string& path);

// Names of the entries of a directory (no "." or ".."), sorted; empty if it
// can't be read.
std::vector<std::string> ListDirectory(const std::string& path, bool directories_only = false);

}  // namespace talvon::host
