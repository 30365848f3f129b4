#include "platform/host/Library.h"

#include <dlfcn.h>

namespace talvon::host {

LibraryHandle LoadLibrary(const std::string& path) {
  // A bare name would make dlopen search the system's library path.
  const std::string explicit_path = path.find('/') == std::string::npos ? "./" + path : path;
  return dlopen(explicit_path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void FreeLibrary(LibraryHandle library) {
  if (library) dlclose(library);
}

void* FindEntryPoint(LibraryHandle library, const char* name) { return library ? dlsym(library, name) : nullptr; }

}  // namespace talvon::host
