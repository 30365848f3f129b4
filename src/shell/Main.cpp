#include <string>
#include <vector>

#include "platform/host/FileSystem.h"
#include "shell/Startup.h"

// The shell has already split the command line; only the first element
// becomes the executable's full path.
int main(int argc, char** argv) {
  std::string executable = talvon::host::ExecutablePath();
  std::vector<char*> args(argv, argv + argc);
  if (args.empty()) args.push_back(nullptr);
  if (!executable.empty()) args[0] = executable.data();
  args.push_back(nullptr);
  return talvon::RunStartup(static_cast<int>(args.size()) - 1, args.data());
}
