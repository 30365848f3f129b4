// The image file readers behind Image32::Load. Each decodes a whole file held
// in memory; on success it assigns the decoded pixels to the image, on failure
// it leaves the image untouched. They never trust a size in the file: every
// count is checked against the bytes really there before they are read, and
// every image size against kMaxImagePixels before it is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/Image32.h"

namespace talvon {

bool ReadPng(const uint8_t* data, size_t size, Image32& image);
bool ReadBmp(const uint8_t* data, size_t size, Image32& image);
bool ReadPcx(const uint8_t* data, size_t size, Image32& image);

// True when width x height is a size a reader may allocate.
inline bool IsAcceptedImageSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxImagePixels && height <= kMaxImagePixels &&
         width * height <= kMaxImagePixels;
}

}  // namespace talvon
