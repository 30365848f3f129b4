// What sound effects, music and the soundfont choice share about the files
// they are given: names chosen by their ending, and files that are refused
// unless they are regular files (a pipe would block the reader).
#pragma once

#include <string>

struct SDL_RWops;

namespace talvon {

namespace host {
class GameFiles;
}

bool IsRegularFile(const std::string& path);
// The file to be read as it is needed, or null if it is not a regular file
// or can't be opened. The stream closes the file.
SDL_RWops* OpenRegularFile(const host::GameFiles& files, const std::string& path);

}  // namespace talvon
