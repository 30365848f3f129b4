/*
 * Runs the peer shell through popen and gathers its standard output until the pipe closes.
 */
#include "ShellPeer.h"

#include <unistd.h>

#include <cstdio>

namespace talvon::bench {

bool ShellAvailable() { return access(kShellPath, X_OK) == 0; }

std::string RunShell(const std::vector<std::string>& files) {
  std::string command = kShellPath;
  for (const std::string& file : files) command += " -f '" + file + "'";
  FILE* shell = popen(command.c_str(), "r");
  if (!shell) return "";
  std::string out;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, shell)) > 0) out.append(buffer, count);
  // pclose waits for the shell and returns its status; anything but 0 discards the output, which
  // then appears only in the message.
  if (pclose(shell) != 0) {
    std::fprintf(stderr, "%s failed: %s\n", command.c_str(), out.c_str());
    return "";
  }
  return out;
}

}  // namespace talvon::bench
