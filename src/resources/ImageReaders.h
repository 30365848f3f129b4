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

// The largest file of each format that holds an image within kMaxImagePixels,
// its pixels stored as loosely as the format allows, plus kImageFileSlack
// for headers, palettes and metadata: nothing larger can be a real image.
constexpr uint64_t kImageFileSlack = 1u << 20;
// BMP, at most 4 bytes a pixel: 32-bit pixels; rows of the other depths
// padded to 4 bytes at a width of 1; 8- or 4-bit run-length data giving each
// pixel of a one-pixel row a run and an end of line. (An 8192 x 8192 32-bit file is
// 256 MiB and 54 bytes.)
constexpr uint64_t kMaxBmpFileBytes = 4 * kMaxImagePixels + kImageFileSlack;
// PCX: three planes, each row padded to an even byte count, every byte
// doubled by its run-length code at worst; 16-bit coordinates hold an image
// to 65,536 rows, so the padding adds at most 65,536 bytes a plane.
constexpr uint64_t kMaxPcxFileBytes = 6 * (kMaxImagePixels + 65536) + kImageFileSlack;
// PNG: 16-bit RGBA pixels one to a row, each row with its filter byte, is 9
// bytes a pixel; stored deflate blocks (5 bytes per 65,535) and the chunks'
// framing (12 bytes per chunk of 8 KiB as libpng writes them) add under 1/64.
constexpr uint64_t kMaxPngFileBytes = 9 * kMaxImagePixels + 9 * kMaxImagePixels / 64 + kImageFileSlack;

// True when width x height is a size a reader may allocate.
inline bool IsAcceptedImageSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxImagePixels && height <= kMaxImagePixels &&
         width * height <= kMaxImagePixels;
}

}  // namespace talvon
