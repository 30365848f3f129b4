#include "engine/SaveFile.h"

#include <cstdio>

#include "platform/host/FileSystem.h"

namespace talvon {

bool SaveFile::IsSafeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

SaveFile::SaveFile(const std::string& name) : path_("save/" + name) {
  host::MakeDirectory("save");
  config_.Load(path_);
}

bool SaveFile::Write() const {
  const std::string temporary = path_ + ".tmp";
  if (config_.Save(temporary) && std::rename(temporary.c_str(), path_.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace talvon
