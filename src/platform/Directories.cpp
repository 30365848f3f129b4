#include "platform/Directories.h"

#include <vector>

#include "platform/host/FileSystem.h"

namespace talvon {
namespace {

std::vector<std::string> directory_stack;

}  // namespace

// Names come from the command line and from games, written for a file
// system that ignores case.
bool EnterDirectory(const std::string& name) {
  directory_stack.push_back(host::GetCurrentDirectory());
  return host::SetCurrentDirectory(host::ResolvePath(name));
}

bool LeaveDirectory() {
  if (directory_stack.empty()) return false;
  const std::string previous = directory_stack.back();
  directory_stack.pop_back();
  return host::SetCurrentDirectory(previous);
}

}  // namespace talvon
