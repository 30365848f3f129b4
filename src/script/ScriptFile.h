// A game's script and text files as the script host reads them, whichever
// engine runs them.
#pragma once

#include <cstddef>
#include <string>

namespace talvon {

namespace host {
class GameFiles;
}

// Far beyond any real game script or data file; keeps a hostile file from
// making the loader allocate without bound.
constexpr size_t kMaxScriptBytes = 64u << 20;

// Reads the whole file through the game's files; false with the error's
// message if it cannot. A script comes from the game's own files only.
bool ReadScriptFile(const host::GameFiles& files, const std::string& path, std::string& bytes, std::string& error);

// Game file names ignore case and take '\' for '/', so names that differ
// only in those name one file: the key under which a script or module that
// runs once is remembered.
std::string ScriptFileKey(const std::string& path);

}  // namespace talvon
