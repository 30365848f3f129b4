#include "platform/host/PathWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"

namespace talvon::host {
namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows on one name

// The parts of path, put in front of parts in their order.
void PushParts(const std::string& path, std::deque<std::string>& parts) {
  std::vector<std::string> split;
  for (size_t start = 0; start <= path.size();) {
    const size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) split.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  parts.insert(parts.begin(), split.begin(), split.end());
}

int Fail(int error) {
  errno = error;
  return -1;
}

// One part opened in directory, as written or else as the directory holds
// it ignoring case (name then becomes that entry), or made if it is a
// missing directory the rules make.
int OpenPart(int directory, std::string& name, int flags, const WalkRules& rules) {
  flags |= O_CLOEXEC | (rules.links == Links::kFollow ? 0 : O_NOFOLLOW);
  const int fd = openat(directory, name.c_str(), flags);
  if (fd >= 0 || errno != ENOENT) return fd;
  const std::string entry = MatchEntry(directory, name);
  if (entry != name) {
    name = entry;
    return openat(directory, name.c_str(), flags);
  }
  if (!rules.make_directories || !(flags & O_DIRECTORY)) return Fail(ENOENT);
  if (mkdirat(directory, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  return openat(directory, name.c_str(), flags);
}

// The target of name in directory, when it is a symbolic link.
bool ReadLink(int directory, const std::string& name, std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t length = readlinkat(directory, name.c_str(), buffer, sizeof buffer);
  if (length < 0 || static_cast<size_t>(length) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<size_t>(length));
  return true;
}

}  // namespace

// A link is never followed by the kernel here (O_NOFOLLOW on every part):
// its target is read and walked instead, from the directory holding it.
int WalkBeneath(int root, const std::string& path, int flags, const WalkRules& rules) {
  std::deque<std::string> parts;
  PushParts(path, parts);
  std::vector<FileDescriptor> walked;  // the directories below root the walk is in, the innermost last
  int links = 0;
  while (!parts.empty()) {
    std::string name = std::move(parts.front());
    parts.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      if (walked.empty()) return Fail(EXDEV);
      walked.pop_back();
      continue;
    }
    const int directory = walked.empty() ? root : walked.back().Get();
    const int fd = OpenPart(directory, name, parts.empty() ? flags : O_PATH | O_DIRECTORY, rules);
    if (fd >= 0) {
      if (parts.empty()) return fd;
      walked.emplace_back(fd);
      continue;
    }
    // A link opened without following fails as ELOOP, or ENOTDIR where a
    // directory is wanted.
    const int error = errno;
    std::string target;
    if (rules.links == Links::kFollow || (error != ELOOP && error != ENOTDIR) || !ReadLink(directory, name, target))
      return Fail(error);
    if (rules.links == Links::kRefuse || ++links > kMaxLinks) return Fail(ELOOP);
    if (!target.empty() && target[0] == '/') return Fail(EXDEV);
    PushParts(target, parts);
  }
  // The name ends at a directory the walk is in (empty, ".", "..").
  return openat(walked.empty() ? root : walked.back().Get(), ".", flags | O_CLOEXEC);
}

}  // namespace talvon::host
