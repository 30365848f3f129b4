/*
 * Forks an Xvfb that picks its own free display and learns the number through a pipe whose write
 * end the server inherits.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvon::test {

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr);
    _exit(127);
  }
  // Without this the parent itself would keep the pipe open, and a server that failed to start
  // would cost the full 10 seconds instead of an immediate end of file.
  close(fds[1]);
  // The display's number comes once the server takes connections.
  std::string number;
  char c = 0;
  // The limit applies to each wait, not to the whole number. Only a number ended by a newline
  // counts, so a server that dies halfway leaves the name empty.
  pollfd ready{fds[0], POLLIN, 0};
  while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty() && c == '\n') name_ = ":" + number;
}

void VirtualDisplay::End() {
  // Covers a failed fork as well as a second call, such as the destructor's after an explicit End.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace talvon::test
