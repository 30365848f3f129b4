// Libraries in the browser: the video driver is linked in, so loading a
// path whose file name is the driver's finds its table of entry points, and
// any other path finds nothing.
#include "platform/host/Library.h"

#include <cstring>

#include "platform/host/web/LinkedLibrary.h"

namespace talvon::host {

LibraryHandle LoadLibrary(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name != talvon_linked_driver_name) return nullptr;
  return const_cast<LinkedEntryPoint*>(talvon_linked_driver_entry_points);
}

void FreeLibrary(LibraryHandle) {}

void* FindEntryPoint(LibraryHandle library, const char* name) {
  if (!library) return nullptr;
  for (const LinkedEntryPoint* entry = static_cast<const LinkedEntryPoint*>(library); entry->name; ++entry) {
    if (std::strcmp(entry->name, name) == 0) return entry->address;
  }
  return nullptr;
}

}  // namespace talvon::host
