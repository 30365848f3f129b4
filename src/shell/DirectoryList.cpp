/*
 * Does all its reading in the constructor: without archives_too the host is asked for directories
 * only, otherwise each entry is tested here as a directory or archive file.
 */
#include "shell/DirectoryList.h"

#include "platform/host/FileSystem.h"
#include "platform/host/GameArchive.h"

namespace talvon {

DirectoryList::DirectoryList(const std::string& directory, bool archives_too) {
  for (std::string& name : host::ListDirectory(directory, !archives_too)) {
    const bool listed = !archives_too || host::IsDirectory(directory + "/" + name) ||
                        (host::GameArchive::IsArchiveName(name) && host::FileExists(directory + "/" + name));
    if (name[0] != '.' && listed) names_.push_back(std::move(name));
  }
}

}  // namespace talvon
