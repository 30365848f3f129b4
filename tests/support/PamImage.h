// Reference pictures for the image reader tests: 8-bit RGBA PAM files
// (P7, DEPTH 4, MAXVAL 255), the simplest lossless format a second decoder
// can write.
#pragma once

#include <string>

#include "resources/Image32.h"

namespace talvon::test {

// False when the file can't be read or is not such a PAM.
bool LoadPam(const std::string& path, Image32& image);

}  // namespace talvon::test
