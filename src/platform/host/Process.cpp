/*
 * Spawns a program and polls until it has ended; its exit status is not passed on.
 */
#include "platform/host/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace talvon::host {

bool RunProgramAndWait(const std::string& path) {
  // Checked first because posix_spawn may report a failed exec only through the child's exit
  // status.
  if (access(path.c_str(), X_OK) != 0) return false;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  const timespec interval{0, 100 * 1000000L};
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) nanosleep(&interval, nullptr);
  return true;
}

}  // namespace talvon::host
