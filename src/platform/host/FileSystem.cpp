/*
 * Wraps the Linux file calls and builds two larger jobs on them. ResolvePath walks a path one
 * component at a time through MatchEntry, which lists a directory only when the exact name is
 * absent from it. WriteFileWhole opens the parent directory and hands over to WriteWholeIn, which
 * creates a temporary file, lets the caller fill it and gives it the final name last. The helpers
 * leave the reason of a failure in errno, so it has to be read before the next call can change it.
 */
#include "platform/host/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <memory>

namespace talvon::host {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink writes no terminating NUL, so the string is built from the returned length.
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string GetCurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool SetCurrentDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// Creates the last component only, so the parent has to exist. A failed mkdir still counts as
// success when a directory is already there, but not when a file is.
bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || IsDirectory(path); }

namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// MatchEntry of the directory at a path.
std::string MatchEntryOf(const std::string& directory, const std::string& name) {
  const int fd = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return name;
  std::string match = MatchEntry(fd, name);
  close(fd);
  return match;
}

}  // namespace

std::string LowerCase(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
  // Comparing the sizes first keeps the subtraction from wrapping when the name is shorter than
  // the ending.
  return name.size() >= ending.size() && LowerCase(name.substr(name.size() - ending.size())) == LowerCase(ending);
}

// Parts already in the list count too: ".." can remove one of them, and a false return leaves the
// changes made so far. With an empty list, "a/./b//../c" gives a and c.
bool AppendPathParts(const std::string& path, std::vector<std::string>& parts) {
  for (size_t start = 0; start <= path.size();) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  return true;
}

bool IsPlainFileName(const std::string& name) {
  constexpr size_t kMaxNameBytes = 255;  // what a directory entry holds
  // The explicit length 3 keeps the NUL in the set of refused characters; without it the string
  // would end before it.
  return !name.empty() && name.size() <= kMaxNameBytes && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string MatchEntry(int directory, const std::string& name) {
  struct stat info {};
  if (name.empty() || name == "." || name == ".." || fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
    return name;
  // When several entries differ only in case, the first in the directory's own order wins.
  for (const std::string& entry : ListEntries(directory))
    if (EqualsIgnoringCase(entry, name)) return entry;
  return name;
}

std::vector<std::string> ListEntries(int directory) {
  std::vector<std::string> names;
  // Opening "." anew gives a descriptor that closedir can close while the caller's stays open, and
  // one that can be read even when the caller's was opened with O_PATH.
  const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(listing >= 0 ? fdopendir(listing) : nullptr, closedir);
  if (!dir) {
    // fdopendir takes over the descriptor only when it succeeds, so after a failure it is closed
    // here.
    if (listing >= 0) close(listing);
    return names;
  }
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

std::string ResolvePath(const std::string& path) {
  std::string written = path;
  std::replace(written.begin(), written.end(), '\\', '/');
  if (written.empty() || FileExists(written)) return written;
  const bool absolute = written[0] == '/';
  std::string result = absolute ? "/" : "";
  size_t start = absolute ? 1 : 0;
  for (;;) {
    const size_t slash = written.find('/', start);
    const std::string component = written.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const std::string directory = result.empty() ? "." : result;
    // "Data/Img.PNG" looks up "Data" in ".", and if that gives "data", looks up "Img.PNG" in
    // "data/". Once a component matches nothing, the directories below it can't be opened and the
    // rest is kept as written.
    result += MatchEntryOf(directory, component);
    if (slash == std::string::npos) return result;
    result += '/';
    start = slash + 1;
  }
}

std::vector<std::string> ListDirectory(const std::string& path, bool directories_only) {
  const int directory = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return {};
  std::vector<std::string> names = ListEntries(directory);
  close(directory);
  if (directories_only) {
    // IsDirectory follows links, so a link to a directory stays in the list.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& name) { return !IsDirectory(path + "/" + name); }),
                names.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

constexpr char kTemporaryPrefix[] = ".talvon-write-";

// A new file of the directory under a name of its own: created exclusively
// and never through a link, so it can replace nothing. A name another write
// holds is passed over.
int CreateTemporary(int directory, std::string& name) {
  for (int attempt = 1; attempt <= 100; ++attempt) {
    name = kTemporaryPrefix + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a taken name is worth another attempt; after the hundredth, errno is still EEXIST for
    // the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The finished temporary file at name: renamed over what is there, or
// linked there only if nothing is.
bool PutInPlace(int directory, const std::string& temporary, const std::string& name, ExistingFile existing) {
  if (existing == ExistingFile::kReplace) return renameat(directory, temporary.c_str(), directory, name.c_str()) == 0;
  // linkat fails with EEXIST when the name is taken, so the check and the placing are one step.
  if (linkat(directory, temporary.c_str(), directory, name.c_str(), 0) != 0) return false;
  unlinkat(directory, temporary.c_str(), 0);
  return true;
}

}  // namespace

int WriteWholeIn(int directory, const std::string& name, const std::function<bool(std::FILE*)>& write,
                 ExistingFile existing) {
  std::string temporary;
  const int fd = CreateTemporary(directory, temporary);
  if (fd < 0) return errno;
  std::FILE* out = fdopen(fd, "w");
  if (!out) {
    const int error = errno;
    close(fd);
    unlinkat(directory, temporary.c_str(), 0);
    return error;
  }
  // Cleared so that an error from before the write isn't reported as its own.
  errno = 0;
  const bool written = write(out);
  // Saved at once, since fclose may change errno.
  int error = errno;
  // Closing flushes what is still buffered, so a full disk may show only here; it has to succeed
  // before the file takes the name.
  const bool closed = std::fclose(out) == 0;
  if (written && closed && PutInPlace(directory, temporary, name, existing)) {
    fsync(directory);  // the new name itself reaches the disk
    return 0;
  }
  if (written) error = errno;
  unlinkat(directory, temporary.c_str(), 0);
  return error != 0 ? error : EIO;
}

int WriteFileWhole(const std::string& path, const std::function<bool(std::FILE*)>& write, ExistingFile existing) {
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // Opened for reading rather than with O_PATH, because WriteWholeIn calls fsync on it.
  const int directory = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return errno;
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  const int error = WriteWholeIn(directory, path.substr(slash + 1), write, existing);
  close(directory);
  return error;
}

}  // namespace talvon::host
