// PNG files in the browser, without libpng: the worker's decoder (npm's
// fast-png, web/worker/png.js) turns every kind into 8-bit RGBA as libpng's
// transforms do natively, so a game's images have the same pixels in both.
// What the file claims is checked here first, as the native reader checks
// it, before anything of its size is allocated.
#include <emscripten.h>

#include <cstring>
#include <vector>

#include "resources/ImageReaders.h"

namespace talvon {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, then the IHDR chunk's length and type.
constexpr size_t kHeaderFieldsAt = 16;
constexpr size_t kHeaderEnd = 8 + 8 + 13 + 4;
// Deflate packs at most 1032 bytes into one (a 258-byte match in two bits).
constexpr uint64_t kMaxDeflateRatio = 1032;

uint32_t BigEndian(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

// Samples a pixel of each colour type has; 0 for a type PNG has not.
int ChannelsOf(uint8_t color_type) {
  switch (color_type) {
    case 0:
    case 3:
      return 1;
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 0;
  }
}

// clang-format off
EM_JS(int, talvon_decode_png, (const uint8_t* data, int size, uint8_t* out, int width, int height), {
  return Module.talvon.png.decodeInto(HEAPU8.subarray(data, data + size), HEAPU8, out, width, height) ? 1 : 0;
});
// clang-format on

}  // namespace

bool ReadPng(const uint8_t* data, size_t size, Image32& image) {
  if (size < kHeaderEnd || std::memcmp(data, kSignature, sizeof kSignature) != 0) return false;
  if (BigEndian(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  const uint8_t* fields = data + kHeaderFieldsAt;
  const uint32_t width = BigEndian(fields), height = BigEndian(fields + 4);
  const int channels = ChannelsOf(fields[9]);
  if (channels == 0 || !IsAcceptedImageSize(width, height)) return false;
  // A few bytes of header can claim 64 megapixels: refuse an image that the
  // compressed data left in the file could not hold before allocating it.
  const uint64_t least_bytes = uint64_t{width} * height * fields[8] * channels / 8;
  if (least_bytes > (size - kHeaderEnd) * kMaxDeflateRatio) return false;
  std::vector<RGBA> pixels(static_cast<size_t>(width) * height);
  if (!talvon_decode_png(data, static_cast<int>(size), reinterpret_cast<uint8_t*>(pixels.data()),
                         static_cast<int>(width), static_cast<int>(height))) {
    return false;
  }
  image.Assign(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
  return true;
}

}  // namespace talvon
