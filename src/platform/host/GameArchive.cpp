#include "platform/host/GameArchive.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/host/FileSystem.h"

namespace talvon::host {
namespace {

// Far more than any real game file inflates to from its archive; a file
// stated larger is a bomb, whatever the caller's own limit.
constexpr uint64_t kMinInflateLimit = 64u << 20;
constexpr uint64_t kInflateRatio = 100;

bool IsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  return zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
         system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// The top-level directory all names share, with its slash; empty when the
// files lie at the root (game.inf is there) or in several places.
std::string GameDirectoryOf(const std::map<std::string, uint64_t>& files) {
  if (files.empty() || files.count("game.inf")) return "";
  const std::string& first = files.begin()->first;
  const size_t slash = first.find('/');
  if (slash == std::string::npos) return "";
  const std::string prefix = first.substr(0, slash + 1);
  const bool shared = std::all_of(files.begin(), files.end(),
                                  [&](const auto& file) { return file.first.compare(0, prefix.size(), prefix) == 0; });
  return shared ? prefix : "";
}

uint64_t FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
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
  game->inflate_limit_ = std::max(kMinInflateLimit, kInflateRatio * FileSize(path));
  if (!game->Index(error)) return nullptr;
  return game;
}

GameArchive::~GameArchive() { zip_discard(archive_); }

// Every name is checked once, up front: an archive that holds one bad name
// is refused whole rather than played with holes.
bool GameArchive::Index(std::string& error) {
  std::map<std::string, uint64_t> files;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!raw) {
      error = "it is damaged";
      return false;
    }
    std::string name = raw;
    std::replace(name.begin(), name.end(), '\\', '/');
    std::vector<std::string> parts;
    if (name.empty() || name[0] == '/' || !AppendPathParts(name, parts)) {
      error = "it holds a file outside it, '" + std::string(raw) + "'";
      return false;
    }
    if (IsLink(archive_, static_cast<zip_uint64_t>(i))) {
      error = "it holds a symbolic link, '" + std::string(raw) + "'";
      return false;
    }
    if (name.back() == '/' || parts.empty()) continue;  // a directory
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
    files.emplace(joined, static_cast<uint64_t>(i));
  }
  const std::string prefix = GameDirectoryOf(files);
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
    if (total > size) {
      errno = EFBIG;
      return FileDescriptor();
    }
    if (write(copy.Get(), buffer.data(), static_cast<size_t>(count)) != count) return FileDescriptor();
  }
  if (total != size || lseek(copy.Get(), 0, SEEK_SET) != 0) {
    errno = EIO;
    return FileDescriptor();
  }
  return copy;
}

}  // namespace talvon::host
