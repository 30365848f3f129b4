#include "platform/host/GameArchive.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host/FileSystem.h"
#include "platform/host/ZipDirectory.h"

namespace talvon::host {
namespace {

// Far more than any real game file inflates to from its archive; a file
// stated larger is a bomb, whatever the caller's own limit.
constexpr uint64_t kMinInflateLimit = 64u << 20;
// A 2 MiB archive allows 200 MiB a file; a 200 KiB one would allow under 20 MiB, so the 64 MiB
// minimum applies.
constexpr uint64_t kInflateRatio = 100;

bool IsLink(uint8_t system, uint32_t attributes) { return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16); }

bool IsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  return zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && IsLink(system, attributes);
}

// The paths of an archive's entries ('/'-separated, without "." or ".."),
// one after the other in the same buffers, so that a walk over a million
// entries allocates next to nothing.
class EntryPaths {
 public:
  // The path, or empty for a directory; false with the reason for a name
  // that leads out of the archive and for a symbolic link.
  bool Read(const std::string& raw, bool link, std::string& path, std::string& error) {
    name_ = raw;
    std::replace(name_.begin(), name_.end(), '\\', '/');
    parts_.clear();
    if (name_.empty() || name_[0] == '/' || !AppendPathParts(name_, parts_)) {
      error = "it holds a file outside it, '" + raw + "'";
      return false;
    }
    if (link) {
      error = "it holds a symbolic link, '" + raw + "'";
      return false;
    }
    path.clear();
    if (name_.back() == '/') return true;
    for (const std::string& part : parts_) {
      if (!path.empty()) path += '/';
      path += part;
    }
    return true;
  }

 private:
  std::string name_;
  std::vector<std::string> parts_;
};

// Where the game lies, from the paths of the archive's files one by one: at
// the root when game.inf is there, else in the top-level directory all the
// files share (with its slash), else at the root again.
class GameDirectoryFinder {
 public:
  void Add(const std::string& path) {
    if (path == "game.inf") game_inf_at_root_ = true;
    const size_t slash = path.find('/');
    if (files_++ == 0 && slash != std::string::npos) top_ = path.substr(0, slash + 1);
    if (slash == std::string::npos || path.compare(0, top_.size(), top_) != 0) shared_ = false;
  }
  std::string Directory() const { return game_inf_at_root_ || !shared_ ? "" : top_; }

 private:
  uint64_t files_ = 0;
  std::string top_;
  bool shared_ = true;
  bool game_inf_at_root_ = false;
};

// The entry a game's lookup of game.inf finds among the entries of one place
// (the archive's root, or its top-level directory): the one of that very
// name, else the first by name of those that differ from it in case only.
class GameInfCandidates {
 public:
  void Add(const std::string& path, std::string_view inside, const ZipDirectoryEntry& entry) {
    if (inside == "game.inf" && !exact_) exact_ = entry;
    if (inside.size() == 8 && LowerCase(std::string(inside)) == "game.inf" && (!by_case_ || path < by_case_path_)) {
      by_case_ = entry;
      by_case_path_ = path;
    }
  }
  const std::optional<ZipDirectoryEntry>& Found() const { return exact_ ? exact_ : by_case_; }

 private:
  std::optional<ZipDirectoryEntry> exact_;
  std::optional<ZipDirectoryEntry> by_case_;
  std::string by_case_path_;
};

FileDescriptor Failed(int code) {
  errno = code;
  return FileDescriptor();
}

FileDescriptor MemoryFileOf(const std::string& bytes) {
  FileDescriptor file(memfd_create("talvon-game-file", MFD_CLOEXEC));
  if (!file || write(file.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      lseek(file.Get(), 0, SEEK_SET) != 0)
    return Failed(EIO);
  return file;
}

// What any one file of the archive at path may inflate to.
uint64_t InflateLimit(const std::string& path) {
  struct stat info {};
  const uint64_t size = stat(path.c_str(), &info) == 0 && info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
  return std::max(kMinInflateLimit, kInflateRatio * size);
}

}  // namespace

bool GameArchive::IsArchiveName(const std::string& path) {
  return EndsWithIgnoringCase(path, ".zip") || EndsWithIgnoringCase(path, ".talvon");
}

std::unique_ptr<GameArchive> GameArchive::Open(const std::string& path, std::string& error) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, code);
    error = zip_error_strerror(&reason);
    zip_error_fini(&reason);
    return nullptr;
  }
  std::unique_ptr<GameArchive> game(new GameArchive(archive));
  game->inflate_limit_ = InflateLimit(path);
  if (!game->Index(error)) return nullptr;
  return game;
}

// One walk over the directory, checking every name as Open does, keeping the
// few entries that could be the game's game.inf.
FileDescriptor GameArchive::OpenGameInf(const std::string& path, size_t max_bytes) {
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ZipDirectory directory;
  if (!file || !directory.Open(file.Get())) return Failed(EIO);
  GameDirectoryFinder finder;
  GameInfCandidates at_root, in_top;
  std::string top;  // the first file's top-level directory, with its slash
  ZipDirectoryEntry entry;
  EntryPaths paths;
  std::string inside, error;
  while (directory.Next(entry)) {
    if (!paths.Read(entry.name, IsLink(entry.system, entry.external_attributes), inside, error)) return Failed(EIO);
    if (inside.empty()) continue;  // a directory
    finder.Add(inside);
    const size_t slash = inside.find('/');
    if (top.empty() && slash != std::string::npos) top = inside.substr(0, slash + 1);
    if (slash == std::string::npos) {
      at_root.Add(inside, inside, entry);
    } else if (inside.compare(0, top.size(), top) == 0) {
      in_top.Add(inside, std::string_view(inside).substr(top.size()), entry);
    }
  }
  if (directory.Damaged()) return Failed(EIO);
  const std::optional<ZipDirectoryEntry>& found = (finder.Directory().empty() ? at_root : in_top).Found();
  if (!found) return Failed(ENOENT);
  if (!ZipDirectory::CanRead(*found)) {  // a method only libzip knows: the whole archive, as to play it
    const std::unique_ptr<GameArchive> game = Open(path, error);
    return game ? game->OpenFile("game.inf", max_bytes) : Failed(EIO);
  }
  std::string bytes;
  if (found->size > max_bytes || found->size > InflateLimit(path)) return Failed(EFBIG);
  return directory.Read(*found, max_bytes, bytes) ? MemoryFileOf(bytes) : Failed(EIO);
}

GameArchive::~GameArchive() { zip_discard(archive_); }

// Every name is checked once, up front: an archive that holds one bad name
// is refused whole rather than played with holes.
bool GameArchive::Index(std::string& error) {
  std::map<std::string, uint64_t> files;
  GameDirectoryFinder finder;
  EntryPaths paths;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!raw) {
      error = "it is damaged";
      return false;
    }
    std::string path;
    if (!paths.Read(raw, IsLink(archive_, static_cast<zip_uint64_t>(i)), path, error)) return false;
    if (path.empty()) continue;  // a directory
    finder.Add(path);
    files.emplace(path, static_cast<uint64_t>(i));
  }
  const std::string prefix = finder.Directory();
  for (const auto& [name, index] : files) {
    const std::string inside = name.substr(prefix.size());
    files_.emplace(inside, index);
    files_by_case_.emplace(LowerCase(inside), index);
  }
  return true;
}

FileDescriptor GameArchive::OpenFile(const std::string& path, size_t max_bytes) const {
  auto found = files_.find(path);
  if (found == files_.end()) {
    found = files_by_case_.find(LowerCase(path));
    if (found == files_by_case_.end()) {
      errno = ENOENT;
      return FileDescriptor();
    }
  }
  const uint64_t index = found->second;
  zip_stat_t info;
  // libzip marks which fields it filled in; without a stated size neither limit could be checked.
  if (zip_stat_index(archive_, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
    errno = EIO;
    return FileDescriptor();
  }
  if (info.size > max_bytes || info.size > inflate_limit_) {
    errno = EFBIG;
    return FileDescriptor();
  }
  return Inflate(index, info.size);
}

// The file's bytes into an anonymous file in memory, reading one byte past
// its stated size to catch a file that inflates further.
FileDescriptor GameArchive::Inflate(uint64_t index, uint64_t size) const {
  FileDescriptor copy(memfd_create("talvon-game-file", MFD_CLOEXEC));
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive_, index, 0), zip_fclose);
  if (!copy || !file) {
    errno = EIO;
    return FileDescriptor();
  }
  std::vector<char> buffer(1 << 16);
  uint64_t total = 0;
  for (;;) {
    const zip_int64_t count = zip_fread(file.get(), buffer.data(), buffer.size());
    if (count < 0) {
      errno = EIO;
      return FileDescriptor();
    }
    if (count == 0) break;
    total += static_cast<uint64_t>(count);
    // Tested before the write, so the copy never grows past the stated size.
    if (total > size) {
      errno = EFBIG;
      return FileDescriptor();
    }
    // A short write counts as failure too.
    if (write(copy.Get(), buffer.data(), static_cast<size_t>(count)) != count) return FileDescriptor();
  }
  // A file that ends short of its stated size is refused as well. The writes left the offset at
  // the end, so it goes back to 0 for the caller to read from the start.
  if (total != size || lseek(copy.Get(), 0, SEEK_SET) != 0) {
    errno = EIO;
    return FileDescriptor();
  }
  return copy;
}

}  // namespace talvon::host
