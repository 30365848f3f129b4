// Reference pictures for the image tests and the frames the recording driver
// writes: netpbm files of 8-bit samples, the simplest lossless formats a
// second decoder can write. RGBA PAM (P7, DEPTH 4, TUPLTYPE RGB_ALPHA) and
// PPM, binary (P6) or plain (P3), whose pixels are opaque.
#pragma once

#include <string>

#include "resources/Image32.h"

namespace talvon::test {

// False when the file can't be read or is none of these.
bool LoadNetpbm(const std::string& path, Image32& image);

}  // namespace talvon::test
