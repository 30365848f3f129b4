#include "shell/DirectoryList.h"

#include "platform/host/FileSystem.h"

namespace talvon {

DirectoryList::DirectoryList(const std::string& directory) {
  for (std::string& name : host::ListDirectory(directory, true)) {
    if (name[0] != '.') names_.push_back(std::move(name));
  }
}

}  // namespace talvon
