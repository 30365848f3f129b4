// The files of the running game's own directories, and the messages that
// name them.
#pragma once

#include <string>
#include <vector>

namespace talvon {

// "<directory>/<name>" inside the game's directory. The host's resolver
// opens it (ignoring case, and only where the game may reach).
std::string GamePath(const char* directory, const std::string& name);

// The format with each "%s" replaced, in order, by the next name.
std::string Quoted(const char* format, const std::vector<std::string>& names);
inline std::string Quoted(const char* format, const std::string& name) {
  return Quoted(format, std::vector<std::string>{name});
}

}  // namespace talvon
