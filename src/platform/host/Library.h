#pragma once

#include <string>

namespace talvon::host {

using LibraryHandle = void*;

LibraryHandle LoadLibrary(const std::string& path);  // null on failure
void FreeLibrary(LibraryHandle library);
void* FindEntryPoint(LibraryHandle library, const char* name);  // null if missing

}  // namespace talvon::host
