#include "platform/host/GameFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/host/ConfinedOpen.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameArchive.h"
#include "platform/host/OldSaves.h"
#include "platform/host/PathWalk.h"
#include "platform/host/Places.h"
#include "platform/host/SaveMirror.h"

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

using Parts = std::vector<std::string>;

// A directory names may lead into: its absolute path as the runtime reached
// it, split into parts. The links of the runtime's own system directory are
// the installer's and lead wherever they lead; a game's own links must stay
// inside the game.
struct GameRoot {
  Parts parts;
  FileDescriptor fd;  // O_PATH: the directory every open starts from
  bool links_confined = true;
  std::shared_ptr<GameArchive> archive;  // instead of a directory, for a zipped game
};

// The confined game, and where it keeps its saves when it can't keep them
// itself.
struct ConfinedGame {
  GameRoot root;
  bool installed = false;      // inside the installed runtime's tree, which is never written
  std::string saves_name;      // of PlayerDataDirectory()/saves: PlayerSavesName()
  std::string old_saves_name;  // of saves/, where earlier releases kept them; empty if unsafe to take
};

namespace {

// What one file of a zipped game may take in memory: the most any reader
// takes from a file.
constexpr size_t kMaxArchiveFileBytes = 256u << 20;

std::string Join(const Parts& parts, size_t from = 0) {
  std::string path;
  for (size_t i = from; i < parts.size(); ++i) path += (path.empty() ? "" : "/") + parts[i];
  return path;
}

GameRoot MakeRoot(const std::string& directory, std::string* error = nullptr) {
  GameRoot root;
  if (directory.empty() || directory[0] != '/') AppendPathParts(GetCurrentDirectory(), root.parts);
  AppendPathParts(directory, root.parts);
  const std::string absolute = "/" + Join(root.parts);
  if (GameArchive::IsArchiveName(absolute) && !IsDirectory(absolute)) {
    std::string reason;
    root.archive = GameArchive::Open(absolute, reason);
    if (!root.archive && error) *error = reason;
    return root;
  }
  root.fd = FileDescriptor(open(absolute.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return root;
}

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? real : path;
}

// The path below root of a path given by its parts, if it is below it.
std::optional<std::string> Below(const Parts& parts, const GameRoot& root) {
  if ((!root.fd && !root.archive) || parts.size() < root.parts.size() ||
      !std::equal(root.parts.begin(), root.parts.end(), parts.begin()))
    return std::nullopt;
  return Join(parts, root.parts.size());
}

bool IsWithin(const std::string& path, const std::string& directory) {
  if (directory == "/") return true;
  return path.compare(0, directory.size(), directory) == 0 &&
         (path.size() == directory.size() || path[directory.size()] == '/');
}

FileDescriptor Refused() {
  errno = ENOENT;
  return FileDescriptor();
}

// The name saves/ held the game's saves under in earlier releases: the
// game's file name, an archive's without ".zip". Empty when that is no
// plain name (it led elsewhere), or when it has the form of a
// PlayerSavesName (taking it would take another game's saves).
std::string OldSavesName(const GameRoot& root) {
  std::string name = root.parts.empty() ? "game" : root.parts.back();
  if (root.archive) name.erase(name.size() - 4);
  return IsPlainFileName(name) && !IsPlayerSavesName(name) ? name : "";
}

}  // namespace

GameFiles::GameFiles() : system_root_(std::make_unique<GameRoot>()) {}

GameFiles::~GameFiles() = default;

void GameFiles::SetSystemDirectory(const std::string& path) {
  *system_root_ = MakeRoot(path);
  system_root_->links_confined = false;
}

GameConfinement::GameConfinement(GameFiles& files, const std::string& directory) : files_(files) {
  auto game = std::make_unique<ConfinedGame>();
  game->root = MakeRoot(directory, &error_);
  const std::string real = RealPath("/" + Join(game->root.parts));
  const std::string installed = InstalledTree();
  game->installed = !installed.empty() && IsWithin(real, RealPath(installed));
  game->saves_name = PlayerSavesName(real);
  game->old_saves_name = OldSavesName(game->root);
  files_.game_ = std::move(game);
}

GameConfinement::~GameConfinement() { files_.game_.reset(); }

// The kernel's resolution of a whole name as written; below a game, its
// confined resolution (ConfinedOpen.h).
int GameFiles::OpenWhole(const GameRoot& root, const std::string& path, int flags) const {
  const char* name = path.empty() ? "." : path.c_str();
  if (!root.links_confined) return openat(root.fd.Get(), name, flags | O_CLOEXEC);
  if (component_walk_) {
    errno = ENOSYS;
    return -1;
  }
  const int fd = OpenConfined(root.fd.Get(), name, flags | O_CLOEXEC);
  if (fd < 0 && errno == ENOSYS) component_walk_ = true;
  return fd;
}

// Opens path, relative to root: as written, or, for a name that exists only
// in another case and where openat2 is missing, a part at a time with the
// same confinement.
int GameFiles::OpenBeneath(const GameRoot& root, const std::string& path, int flags) const {
  const int fd = OpenWhole(root, path, flags);
  if (fd >= 0 || (errno != ENOENT && errno != ENOSYS)) return fd;
  const WalkRules rules{root.links_confined ? Links::kFollowInside : Links::kFollow, false};
  return WalkBeneath(root.fd.Get(), path, flags, rules);
}

FileDescriptor GameFiles::OpenBelow(const GameRoot& root, const std::string& path) const {
  if (root.archive) return root.archive->OpenFile(path, kMaxArchiveFileBytes);
  const int fd = OpenBeneath(root, path, O_RDONLY | O_NONBLOCK);
  // A name that leads out (EXDEV) or through a magic link (ELOOP) is missing.
  if (fd < 0 && (errno == EXDEV || errno == ELOOP)) errno = ENOENT;
  return FileDescriptor(fd);
}

FileDescriptor GameFiles::OpenForReading(const std::string& path, Reach reach) const {
  if (path.find('\0') != std::string::npos) return Refused();
  std::string written = path;
  std::replace(written.begin(), written.end(), '\\', '/');
  if (!game_) return FileDescriptor(open(ResolvePath(written).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  Parts parts = written.empty() || written[0] != '/' ? game_->root.parts : Parts();
  if (!AppendPathParts(written, parts)) return Refused();
  if (const auto below = Below(parts, game_->root)) return OpenBelow(game_->root, *below);
  if (reach == Reach::kGameAndSystem) {
    if (const auto below = Below(parts, *system_root_)) return OpenBelow(*system_root_, *below);
  }
  return Refused();
}

// Only regular files are read: a game could put a pipe or a device where a
// resource should be, and reading that would block or never end.
bool GameFiles::ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, size_t max_bytes) const {
  return ReadRegularFile(OpenForReading(path), data, max_bytes);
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

namespace {

// Whether a game keeps its saves in its own directory: its save directory
// (or, while there is none, the game's) can be written. A linked save
// directory counts as its own, so that it is refused rather than passed over.
bool KeepsOwnSaves(int directory, const std::string& name) {
  struct stat info {};
  if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return faccessat(directory, ".", W_OK, 0) == 0;
  return S_ISLNK(info.st_mode) || faccessat(directory, name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

// The save directory name of directory, made when missing; never a link.
FileDescriptor OpenSaveDirectoryIn(int directory, const std::string& name) {
  mkdirat(directory, name.c_str(), 0755);
  return FileDescriptor(openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Saves where earlier releases kept them stay the game's: saves/ under its
// bare name moves to its own name (the first game of that name to open its
// saves takes it), and what an installed game wrote into its own save
// directory (where it could: run as root) is copied.
void TakeOverOldSaves(const ConfinedGame& game, int saves) {
  if (!game.old_saves_name.empty() && MoveOldSaves(saves, game.old_saves_name, game.saves_name)) return;
  if (!game.installed || !game.root.fd) return;
  const std::string own = MatchEntry(game.root.fd.Get(), "save");
  if (!KeepsOwnSaves(game.root.fd.Get(), own)) return;
  const FileDescriptor from(openat(game.root.fd.Get(), own.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (from) CopyOldSaves(from.Get(), saves, game.saves_name);
}

// The game's directory in the player's saves, made when missing.
FileDescriptor OpenPlayerSaves(const ConfinedGame& game) {
  const std::string path = PlayerDataDirectory() + "/saves";
  if (!MakeDirectories(path)) return FileDescriptor();
  const FileDescriptor saves(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat info {};
  if (saves && fstatat(saves.Get(), game.saves_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    TakeOverOldSaves(game, saves.Get());
  return saves ? OpenSaveDirectoryIn(saves.Get(), game.saves_name) : FileDescriptor();
}

// Save files are reached without a link on the way, found ignoring case.
constexpr WalkRules kReadSaves{Links::kRefuse, false};
constexpr WalkRules kWriteSaves{Links::kRefuse, true};

}  // namespace

std::string SavePath(const std::string& name) {
  constexpr size_t kMaxPathBytes = PATH_MAX - 1;
  if (name.empty() || name.size() > kMaxPathBytes || name.find('\0') != std::string::npos) return "";
  std::string written = name;
  std::replace(written.begin(), written.end(), '\\', '/');
  Parts parts;
  if (written[0] == '/' || !AppendPathParts(written, parts) || parts.empty()) return "";
  for (const std::string& part : parts)
    if (!IsPlainFileName(part)) return "";
  return Join(parts);
}

// A game keeps its saves in its own save directory when that can be written
// (or made); an installed or zipped game, which can't, keeps them with the
// player.
SaveDirectory GameFiles::OpenSaveDirectory() const {
  SaveDirectory save;
  const int own = game_ && !game_->root.archive ? game_->root.fd.Get() : AT_FDCWD;
  const std::string name = MatchEntry(own, "save");
  if (!game_ || (!game_->root.archive && !game_->installed && KeepsOwnSaves(own, name))) {
    save.directory_ = OpenSaveDirectoryIn(own, name);
  } else {
    save.directory_ = OpenPlayerSaves(*game_);
  }
  return save;
}

FileDescriptor SaveDirectory::OpenFile(const std::string& path) const {
  return FileDescriptor(WalkBeneath(directory_.Get(), path, O_RDONLY | O_NONBLOCK, kReadSaves));
}

int SaveDirectory::WriteWhole(const std::string& path, const std::function<bool(std::FILE*)>& write) const {
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
  const FileDescriptor directory(WalkBeneath(directory_.Get(), parent, O_RDONLY | O_DIRECTORY, kWriteSaves));
  if (!directory) return errno;
  const std::string name = MatchEntry(directory.Get(), path.substr(slash + 1));
  // A save that is a link is never replaced.
  struct stat info {};
  if (fstatat(directory.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) return ELOOP;
  const int error = WriteWholeIn(directory.Get(), name, write);
  if (error == 0) MirrorSaveFile(directory_.Get(), directory.Get(), name);
  return error;
}

}  // namespace talvon::host
