// Writes a picture of RGBA pixels as a PNG file (8 bits a channel, alpha
// kept), whole or not at all: the data goes to a temporary file beside the
// target, renamed over it once complete.
#pragma once

#include <string>

#include "platform/VideoDriverInterface.h"

namespace talvon {

// Whether a file already at the path is replaced, or kept (the write then
// fails with errno EEXIST): a name taken between looking and writing is
// never written over.
enum class ExistingFile { kReplace, kKeep };

// False (and no file) for an empty picture, a missing directory or a failed
// write; the message then says why.
bool WritePng(const std::string& path, int width, int height, const RGBA* pixels, std::string& message,
              ExistingFile existing = ExistingFile::kReplace);

}  // namespace talvon
