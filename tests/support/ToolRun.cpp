/*
 * Runs the tool through the shell, reading its standard output from a pipe and its standard error
 * from a file in the caller's directory.
 */
#include "support/ToolRun.h"

#include <sys/wait.h>

#include <cstdio>

namespace talvon::test {

ToolRun RunTalvonTool(const TempDir& dir, const std::string& args) {
  const std::string err_path = dir / "stderr.txt";
  const std::string command = std::string(TALVON_DIST "/talvon-tool ") + args + " 2>" + err_path;
  ToolRun run{-1, "", ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // Waits for the command to end, so stderr.txt is complete when read.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadFile(err_path);
  return run;
}

}  // namespace talvon::test
