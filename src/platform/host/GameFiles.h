// What the names a game gives may reach on disk, and the one way they get
// there. While a game is confined, every file the runtime reads for it is
// opened beneath the game's directory or the runtime's system directory,
// never through "..", an absolute name or a symbolic link leading elsewhere;
// and it writes only files inside the game's save directory, never through
// a link. A refused name fails as a missing file does (ENOENT), so
// games see the messages they always saw.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace talvon::host {

// An open file descriptor, closed with its owner.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return fd_; }
  int Release();
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Where a name may lead: scripts come from the game itself only.
enum class Reach { kGameAndSystem, kGameOnly };

class SaveDirectory;
struct GameRoot;      // a directory names may lead into (GameFiles.cpp)
struct ConfinedGame;  // the confined game and where it keeps its saves (GameFiles.cpp)

// The one resolver of the names the runtime reads: the runtime's system
// directory, and the game confined while a GameConfinement lives.
class GameFiles {
 public:
  GameFiles();
  ~GameFiles();
  GameFiles(const GameFiles&) = delete;
  GameFiles& operator=(const GameFiles&) = delete;

  // The runtime's own system directory (absolute), which games may read from
  // as well: games of the old layout load "..\..\..\system\SYSTEM.RFN".
  void SetSystemDirectory(const std::string& path);

  // Opens a file for reading without blocking (a pipe is not waited on), the
  // name read as games write them: '\' is '/', and a name that does not exist
  // as written is looked up again ignoring case. Unconfined, any path opens.
  FileDescriptor OpenForReading(const std::string& path, Reach reach = Reach::kGameAndSystem) const;

  // Reads a whole regular file (a game could put a pipe or a device where a
  // resource should be); fails if it can't be opened or is larger than
  // max_bytes.
  bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, size_t max_bytes = 256u << 20) const;

  // The game's save directory (SaveDirectory, below), made when missing.
  SaveDirectory OpenSaveDirectory() const;

  // Kernels before 5.6 have no openat2, and the resolver then walks every
  // name a part at a time (found out at the first open); tests take that walk
  // on purpose.
  void UseComponentWalk(bool on) { component_walk_ = on; }

 private:
  friend class GameConfinement;
  int OpenWhole(const GameRoot& root, const std::string& path, int flags) const;
  int OpenBeneath(const GameRoot& root, const std::string& path, int flags) const;
  FileDescriptor OpenBelow(const GameRoot& root, const std::string& path) const;

  std::unique_ptr<GameRoot> system_root_;
  std::unique_ptr<ConfinedGame> game_;   // while one is confined
  mutable bool component_walk_ = false;  // openat2 is missing
};

// Confines the names of the game in directory (relative to the working
// directory, or absolute; a .zip file is a game too) for as long as it
// lives. Relative names are taken from that directory.
class GameConfinement {
 public:
  GameConfinement(GameFiles& files, const std::string& directory);
  ~GameConfinement();
  GameConfinement(const GameConfinement&) = delete;
  GameConfinement& operator=(const GameConfinement&) = delete;

  // Why a zipped game can't be played (empty when it can): the game then
  // has no files at all.
  const std::string& ArchiveError() const { return error_; }

 private:
  GameFiles& files_;
  std::string error_;
};

// The bytes of an open regular file of at most max_bytes; false for a
// closed descriptor, anything but a regular file, or a larger one.
bool ReadRegularFile(const FileDescriptor& file, std::vector<uint8_t>& data, size_t max_bytes);

// A save file's name as the path below the save directory it names: '\' is
// '/', and "." and ".." are applied. Empty when it names no file there: it
// is empty, absolute, climbs out, holds a NUL or a part of over 255 bytes,
// or is longer than 4095 bytes.
std::string SavePath(const std::string& name);

// The game's save directory: a directory named "save" (in any case) directly
// inside the game's (the working directory when no game is confined), or,
// for a game that can't keep its saves (zipped, installed, or in a directory
// that can't be written), PlayerDataDirectory()/saves/PlayerSavesName().
// That one, when it is new, takes over the game's saves from where earlier
// releases kept them: PlayerDataDirectory()/saves/<the game's file name, an
// archive's without .zip> moves to it, or, for an installed game, what its
// own save directory holds is copied if this user could write there.
class SaveDirectory {
 public:
  // Not open when it is a symbolic link or can't be made.
  bool IsOpen() const { return static_cast<bool>(directory_); }

  // Paths are SavePath()s, each part found ignoring case; none may lead
  // through a symbolic link (ELOOP).
  // A file of the directory for reading.
  FileDescriptor OpenFile(const std::string& path) const;
  // Writes path whole, the directories on the way made as needed: write
  // fills a new temporary file beside it, which is then renamed over it, so
  // the old file stays whole until the new one is. 0, or the errno of what
  // failed.
  int WriteWhole(const std::string& path, const std::function<bool(std::FILE*)>& write) const;

 private:
  friend class GameFiles;
  FileDescriptor directory_;
};

}  // namespace talvon::host
