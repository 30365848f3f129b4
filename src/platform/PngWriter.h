// Writes a picture of RGBA pixels as a PNG file (8 bits a channel, alpha
// kept), whole or not at all: the data goes to a temporary file beside the
// target, renamed over it once complete.
#pragma once

#include <string>

#include "platform/VideoDriverInterface.h"
#include "platform/host/FileSystem.h"

namespace talvon {

// False (and no file) for an empty picture, a missing directory or a failed
// write; the message then says why.
bool WritePng(const std::string& path, int width, int height, const RGBA* pixels, std::string& message,
              host::ExistingFile existing = host::ExistingFile::kReplace);

}  // namespace talvon
