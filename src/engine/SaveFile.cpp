#include "engine/SaveFile.h"

#include <cstdio>

#include "platform/host/FileSystem.h"

namespace talvon {

bool SaveFile::IsSafeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// A save written under another case of the same name (or in a directory
// Save) is the same file to a game made where case is ignored.
SaveFile::SaveFile(const std::string& name) {
  const std::string directory = host::ResolvePath("save");
  host::MakeDirectory(directory);
  path_ = host::ResolvePath(directory + "/" + name);
  config_.Load(path_);
}

bool SaveFile::Write() const {
  const std::string temporary = path_ + ".tmp";
  if (config_.Save(temporary) && std::rename(temporary.c_str(), path_.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace talvon
