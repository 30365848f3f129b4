// Directories and paths: the working directory, listings, the executable's
// own path.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace talvon::host {

std::string ExecutablePath();  // full path of the running program
std::string GetCurrentDirectory();
bool SetCurrentDirectory(const std::string& path);
bool MakeDirectory(const std::string& path);  // true if it exists afterwards
bool IsDirectory(const std::string& path);
bool FileExists(const std::string& path);

// A path as games write it, made to work here the way it did on a file system
// that ignores case: '\' reads as '/', and when the path does not exist as
// written, each component is looked up again ignoring ASCII case. A path that
// matches nothing comes back with only its separators changed.
std::string ResolvePath(const std::string& path);

// Adds the parts of a '/'-separated path to parts, applying "." and ".." as
// a file system without links would; false when ".." climbs above the
// start.
bool AppendPathParts(const std::string& path, std::vector<std::string>& parts);

// A name of one directory entry, as the file system can hold it: at most 255
// bytes, no '/', '\\' or NUL, not "." or "..".
bool IsPlainFileName(const std::string& name);

// The name with ASCII letters in lower case: how names that differ only in
// case are told to be one.
std::string LowerCase(std::string name);
// Whether the name ends in the given text, ignoring ASCII case (".PNG" is ".png").
bool EndsWithIgnoringCase(const std::string& name, const std::string& ending);

// The entry of an open directory named like name ignoring ASCII case; name
// itself when it exists as written (a symbolic link counts) or nothing matches.
std::string MatchEntry(int directory, const std::string& name);

// Names of the entries of an open directory (no "." or ".."), in the
// directory's order; empty if it can't be read.
std::vector<std::string> ListEntries(int directory);

// Names of the entries of a directory (no "." or ".."), sorted; empty if it
// can't be read.
std::vector<std::string> ListDirectory(const std::string& path, bool directories_only = false);

// What a whole write does with a file already at its name: replaces it, or
// keeps it (the write then fails with EEXIST), so that a name taken between
// looking and writing is never written over.
enum class ExistingFile { kReplace, kKeep };

// Writes name of the directory whole: write fills a new temporary file of
// the directory (with the permissions of any new file), which then takes
// the name; the old file stays whole until the new one is. 0, or the errno
// of what failed (EIO when write failed without one).
int WriteWholeIn(int directory, const std::string& name, const std::function<bool(std::FILE*)>& write,
                 ExistingFile existing = ExistingFile::kReplace);
// The same for a path of the runtime's own (never a game's: those go
// through GameFiles).
int WriteFileWhole(const std::string& path, const std::function<bool(std::FILE*)>& write,
                   ExistingFile existing = ExistingFile::kReplace);

}  // namespace talvon::host
