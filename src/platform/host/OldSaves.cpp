/*
 * Takes over an earlier save directory either by renaming it in place or by copying its files into
 * a temporary directory that is then renamed. Both ways end in renameat2 with RENAME_NOREPLACE, so
 * an existing new_name makes them fail and stays untouched. The copy syncs each file, then the
 * temporary directory, before that rename.
 */
#include "platform/host/OldSaves.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"

namespace talvon::host {
namespace {

// Copies name of from into to, whole; true also for what is no save to copy
// (a link, a directory, a pipe).
bool CopyFile(int from, const std::string& name, int to) {
  // A link fails to open with ELOOP, which counts as skipped, not failed. O_NONBLOCK keeps a pipe
  // without a writer from blocking the open before fstat can rule it out.
  const FileDescriptor in(openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!in) return errno == ELOOP;
  struct stat info {};
  if (fstat(in.Get(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;
  const FileDescriptor out(openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!out) return false;
  for (;;) {
    // One call may move less than the 1 MiB asked for; 0 means the end of the file.
    const ssize_t count = sendfile(out.Get(), in.Get(), nullptr, 1 << 20);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count == 0 && fsync(out.Get()) == 0;
  }
}

}  // namespace

bool MoveOldSaves(int saves, const std::string& old_name, const std::string& new_name) {
  struct stat info {};
  return fstatat(saves, old_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode) &&
         renameat2(saves, old_name.c_str(), saves, new_name.c_str(), RENAME_NOREPLACE) == 0;
}

bool CopyOldSaves(int from, int saves, const std::string& new_name) {
  const std::string temporary = ".talvon-import-" + std::to_string(getpid());
  if (mkdirat(saves, temporary.c_str(), 0755) != 0) return false;
  bool copied;
  {
    const FileDescriptor to(openat(saves, temporary.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    copied = static_cast<bool>(to);
    for (const std::string& name : ListEntries(from)) copied = copied && CopyFile(from, name, to.Get());
    copied = copied && fsync(to.Get()) == 0 &&
             renameat2(saves, temporary.c_str(), saves, new_name.c_str(), RENAME_NOREPLACE) == 0;
    // AT_REMOVEDIR removes only an empty directory, so the files copied so far go first.
    if (!copied && to) {
      for (const std::string& name : ListEntries(to.Get())) unlinkat(to.Get(), name.c_str(), 0);
    }
  }
  if (!copied) unlinkat(saves, temporary.c_str(), AT_REMOVEDIR);
  return copied;
}

}  // namespace talvon::host
