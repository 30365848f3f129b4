#include "platform/Directories.h"

#include "platform/host/FileSystem.h"

namespace talvon {

// Names come from the command line and from games, written for a file
// system that ignores case.
bool DirectoryStack::Enter(const std::string& name) {
  entered_from_.push_back(host::GetCurrentDirectory());
  return host::SetCurrentDirectory(host::ResolvePath(name));
}

bool DirectoryStack::Leave() {
  if (entered_from_.empty()) return false;
  const std::string previous = entered_from_.back();
  entered_from_.pop_back();
  return host::SetCurrentDirectory(previous);
}

}  // namespace talvon
