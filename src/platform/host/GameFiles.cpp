#include "platform/host/GameFiles.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <cstdlib>
#include <optional>

#include "platform/host/FileSystem.h"
#include "platform/host/GameArchive.h"
#include "platform/host/Places.h"

namespace talvon::host {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) close(fd_);
}

int FileDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

namespace {

using Parts = std::vector<std::string>;

// A directory names may lead into: its absolute path as the runtime reached
// it, split into parts, and its real path for the fallback's prefix check.
// The links of the runtime's own system directory are the installer's and
// lead wherever they lead; a game's own links must stay inside the game.
struct Root {
  Parts parts;
  std::string real;
  FileDescriptor fd;  // O_PATH: the directory every open starts from
  bool links_confined = true;
  std::shared_ptr<GameArchive> archive;  // instead of a directory, for a zipped game
};

// What one file of a zipped game may take in memory: the most any reader
// takes from a file.
constexpr size_t kMaxArchiveFileBytes = 256u << 20;

Root system_root;
std::optional<Root> game_root;  // while a game is confined
std::string player_saves;       // where its saves go when it can't keep them itself
bool realpath_fallback = false;

std::string Join(const Parts& parts, size_t from = 0) {
  std::string path;
  for (size_t i = from; i < parts.size(); ++i) path += (path.empty() ? "" : "/") + parts[i];
  return path;
}

Root MakeRoot(const std::string& directory, std::string* error = nullptr) {
  Root root;
  if (directory.empty() || directory[0] != '/') AppendPathParts(GetCurrentDirectory(), root.parts);
  AppendPathParts(directory, root.parts);
  const std::string absolute = "/" + Join(root.parts);
  if (GameArchive::IsArchiveName(absolute) && !IsDirectory(absolute)) {
    std::string reason;
    root.archive = GameArchive::Open(absolute, reason);
    if (!root.archive && error) *error = reason;
    return root;
  }
  char real[PATH_MAX];
  root.real = realpath(absolute.c_str(), real) ? real : absolute;
  root.fd = FileDescriptor(open(absolute.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return root;
}

// The path below root of a path given by its parts, if it is below it.
std::optional<std::string> Below(const Parts& parts, const Root& root) {
  if ((!root.fd && !root.archive) || parts.size() < root.parts.size() || !std::equal(root.parts.begin(), root.parts.end(), parts.begin()))
    return std::nullopt;
  return Join(parts, root.parts.size());
}

bool IsWithin(const std::string& path, const std::string& directory) {
  if (directory == "/") return true;
  return path.compare(0, directory.size(), directory) == 0 &&
         (path.size() == directory.size() || path[directory.size()] == '/');
}

// Opens path, relative to root. Below a game it never leaves the game: every
// link on the way is followed only while it stays inside. The kernel checks
// that as it resolves (openat2), so nothing can be swapped between a check
// and the open; without openat2, the real path is checked and the last part
// opened without following a link.
int OpenBeneath(const Root& root, const std::string& path, int flags) {
  const char* name = path.empty() ? "." : path.c_str();
  if (!root.links_confined) return openat(root.fd.Get(), name, flags | O_CLOEXEC);
  if (!realpath_fallback) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = syscall(SYS_openat2, root.fd.Get(), name, &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    realpath_fallback = true;
  }
  char real[PATH_MAX];
  if (!realpath((root.real + "/" + path).c_str(), real)) return -1;
  if (!IsWithin(real, root.real)) {
    errno = EXDEV;
    return -1;
  }
  return open(real, flags | O_NOFOLLOW | O_CLOEXEC);
}

// The path below root with each part that does not exist as written replaced
// by the entry that matches it ignoring case.
std::string MatchCase(const Root& root, const Parts& parts) {
  std::string matched;
  for (const std::string& part : parts) {
    const FileDescriptor directory(OpenBeneath(root, matched, O_PATH | O_DIRECTORY));
    const std::string entry = directory ? MatchEntry(directory.Get(), part) : part;
    matched += (matched.empty() ? "" : "/") + entry;
  }
  return matched;
}

FileDescriptor Refused() {
  errno = ENOENT;
  return FileDescriptor();
}

FileDescriptor OpenBelow(const Root& root, const std::string& path) {
  if (root.archive) return root.archive->OpenFile(path, kMaxArchiveFileBytes);
  constexpr int kFlags = O_RDONLY | O_NONBLOCK;
  int fd = OpenBeneath(root, path, kFlags);
  if (fd < 0 && errno == ENOENT) {
    Parts parts;
    AppendPathParts(path, parts);
    fd = OpenBeneath(root, MatchCase(root, parts), kFlags);
  }
  // A name that leads out (EXDEV) or through a magic link (ELOOP) is missing.
  if (fd < 0 && (errno == EXDEV || errno == ELOOP)) errno = ENOENT;
  return FileDescriptor(fd);
}

}  // namespace

void SetSystemDirectory(const std::string& path) {
  system_root = MakeRoot(path);
  system_root.links_confined = false;
}

GameConfinement::GameConfinement(const std::string& directory) {
  game_root = MakeRoot(directory, &error_);
  std::string name = game_root->parts.empty() ? "game" : game_root->parts.back();
  if (game_root->archive) name.erase(name.rfind('.'));  // quest.zip keeps its saves in quest/
  player_saves = PlayerDataDirectory() + "/saves/" + name;
}

GameConfinement::~GameConfinement() {
  game_root.reset();
  player_saves.clear();
}

FileDescriptor OpenForReading(const std::string& path, Reach reach) {
  if (path.find('\0') != std::string::npos) return Refused();
  std::string written = path;
  std::replace(written.begin(), written.end(), '\\', '/');
  if (!game_root) return FileDescriptor(open(ResolvePath(written).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  Parts parts = written.empty() || written[0] != '/' ? game_root->parts : Parts();
  if (!AppendPathParts(written, parts)) return Refused();
  if (const auto below = Below(parts, *game_root)) return OpenBelow(*game_root, *below);
  if (reach == Reach::kGameAndSystem) {
    if (const auto below = Below(parts, system_root)) return OpenBelow(system_root, *below);
  }
  return Refused();
}

bool ReadRegularFile(const FileDescriptor& file, std::vector<uint8_t>& data, size_t max_bytes) {
  struct stat info {};
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > max_bytes) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t count = pread(file.Get(), bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) break;  // it shrank meanwhile
    filled += static_cast<size_t>(count);
  }
  bytes.resize(filled);
  data = std::move(bytes);
  return true;
}

void UseRealpathFallback(bool on) { realpath_fallback = on; }

namespace {

constexpr const char* kTemporaryPrefix = ".talvon-save-";

// A new file of the directory under a name of its own: created exclusively
// and never through a link, so it can replace nothing, a save included.
int CreateTemporary(int directory, std::string& name) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = kTemporaryPrefix + std::to_string(getpid()) + "-" + std::to_string(++counter);
    const int fd = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

// A game keeps its saves in its own save directory when that can be written
// (or made); an installed game, which can't, keeps them with the player.
SaveDirectory SaveDirectory::Open() {
  const bool archived = game_root && game_root->archive;
  int game = game_root && !archived ? game_root->fd.Get() : AT_FDCWD;
  std::string name = MatchEntry(game, "save");
  struct stat info {};
  const bool own = !archived && (fstatat(game, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
                                     ? faccessat(game, name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) == 0 ||
                                           S_ISLNK(info.st_mode)
                                     : faccessat(game, ".", W_OK, 0) == 0);
  FileDescriptor player;
  if (!own && !player_saves.empty() && MakeDirectories(player_saves)) {
    player = FileDescriptor(open(player_saves.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    game = player.Get();
    name = ".";
  }
  mkdirat(game, name.c_str(), 0755);
  SaveDirectory save;
  save.directory_ = FileDescriptor(openat(game, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return save;
}

std::string SaveDirectory::Match(const std::string& name) const { return MatchEntry(directory_.Get(), name); }

FileDescriptor SaveDirectory::OpenFile(const std::string& name) const {
  return FileDescriptor(openat(directory_.Get(), Match(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
}

int SaveDirectory::WriteWhole(const std::string& name, const std::function<bool(std::FILE*)>& write) const {
  const std::string target = Match(name);
  struct stat info {};
  if (fstatat(directory_.Get(), target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
    return ELOOP;
  std::string temporary;
  const int fd = CreateTemporary(directory_.Get(), temporary);
  if (fd < 0) return errno;
  std::FILE* out = fdopen(fd, "w");
  if (!out) {
    const int error = errno;
    close(fd);
    unlinkat(directory_.Get(), temporary.c_str(), 0);
    return error;
  }
  errno = 0;
  const bool written = write(out);
  int error = errno;
  const bool closed = std::fclose(out) == 0;
  if (written && closed && renameat(directory_.Get(), temporary.c_str(), directory_.Get(), target.c_str()) == 0) {
    fsync(directory_.Get());  // the rename itself reaches the disk
    return 0;
  }
  if (written) error = errno;
  unlinkat(directory_.Get(), temporary.c_str(), 0);
  return error != 0 ? error : EIO;
}

}  // namespace talvon::host
