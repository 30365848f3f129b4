// Windows BMP files: the core and info headers; 1, 8, 24 and 32 bits per
// pixel uncompressed, and 8-bit run-length data.
#include <algorithm>
#include <vector>

#include "resources/ByteReader.h"
#include "resources/ImageReaders.h"

namespace talvon {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderMinSize = 40;
constexpr uint32_t kNoCompression = 0;
constexpr uint32_t kRle8 = 1;

struct BmpHeader {
  uint32_t file_size = 0;
  uint32_t data_offset = 0;
  uint32_t header_size = 0;
  long long width = 0;
  long long height = 0;
  uint16_t bits = 0;
  uint32_t compression = kNoCompression;
};

bool ReadHeader(ByteReader& in, BmpHeader& h) {
  uint8_t b, m;
  if (!in.ReadU8(b) || !in.ReadU8(m) || b != 'B' || m != 'M') return false;
  if (!in.ReadU32(h.file_size) || !in.Skip(4) || !in.ReadU32(h.data_offset) || !in.ReadU32(h.header_size)) {
    return false;
  }
  if (h.header_size >= kInfoHeaderMinSize) {
    int32_t width, height;
    if (!in.ReadI32(width) || !in.ReadI32(height) || !in.Skip(2) || !in.ReadU16(h.bits) ||
        !in.ReadU32(h.compression)) {
      return false;
    }
    h.width = width;
    h.height = height;
    return true;
  }
  uint16_t width, height;
  if (!in.ReadU16(width) || !in.ReadU16(height) || !in.Skip(2) || !in.ReadU16(h.bits)) return false;
  h.width = width;
  h.height = height;
  return true;
}

// The palette fills the gap between the header and the pixel data. Indices
// past its end (or past a short palette) read as opaque black.
bool ReadPalette(const uint8_t* data, size_t size, const BmpHeader& h, RGBA (&palette)[256]) {
  std::fill(std::begin(palette), std::end(palette), kOpaqueBlack);
  const uint64_t start = uint64_t{kFileHeaderSize} + h.header_size;
  if (h.data_offset <= start) return true;
  const uint64_t entry_size = h.header_size >= kInfoHeaderMinSize ? 4 : 3;
  const uint64_t count = std::min<uint64_t>((h.data_offset - start) / entry_size, 256);
  if (start + count * entry_size > size) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = data + start + i * entry_size;
    palette[i] = RGBA{e[2], e[1], e[0], 255};
  }
  return true;
}

// One row of stored pixel bytes to RGBA.
void ConvertRow(const uint8_t* in, int bits, const RGBA (&palette)[256], RGBA* out, int width) {
  switch (bits) {
    case 1:
      for (int x = 0; x < width; ++x) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? kOpaqueWhite : kOpaqueBlack;
      break;
    case 8:
      for (int x = 0; x < width; ++x) out[x] = palette[in[x]];
      break;
    case 24:
      for (int x = 0; x < width; ++x) out[x] = RGBA{in[3 * x + 2], in[3 * x + 1], in[3 * x], 255};
      break;
    case 32:
      for (int x = 0; x < width; ++x) out[x] = RGBA{in[4 * x + 2], in[4 * x + 1], in[4 * x], 255};
      break;
  }
}

long long PixelBytesPerRow(int bits, long long width) {
  return bits == 1 ? (width + 7) / 8 : width * (bits / 8);
}

// Rows are stored bottom first; each is (file size - data offset) / height
// bytes, its pixel bytes first. All rows must lie in the file.
bool ReadUncompressed(const uint8_t* data, size_t size, const BmpHeader& h, const RGBA (&palette)[256],
                      std::vector<RGBA>& pixels) {
  if (h.bits != 1 && h.bits != 8 && h.bits != 24 && h.bits != 32) return false;
  if (h.file_size < h.data_offset) return false;
  const uint64_t stride = (h.file_size - h.data_offset) / static_cast<uint64_t>(h.height);
  const uint64_t pixel_bytes = PixelBytesPerRow(h.bits, h.width);
  if (stride < pixel_bytes) return false;
  if (h.data_offset + stride * (h.height - 1) + pixel_bytes > size) return false;
  const int width = static_cast<int>(h.width);
  pixels.resize(static_cast<size_t>(h.width * h.height));
  for (long long row = 0; row < h.height; ++row) {
    RGBA* out = pixels.data() + static_cast<size_t>(h.height - 1 - row) * width;
    ConvertRow(data + h.data_offset + row * stride, h.bits, palette, out, width);
  }
  return true;
}

// Walks 8-bit run-length data over `total` pixels counted from the
// bottom-left one, handing each run of one palette index (`run`) and each
// absolute run of indices (`copy`) to the caller with its position.
template <typename Run, typename Copy>
bool WalkRle8(ByteReader in, size_t width, size_t total, Run run, Copy copy) {
  size_t position = 0;
  while (position < total) {
    uint8_t count, value;
    if (!in.ReadU8(count) || !in.ReadU8(value)) return false;
    if (count > 0) {
      if (count > total - position) return false;
      run(position, count, value);
      position += count;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      uint8_t dx, dy;
      if (!in.ReadU8(dx) || !in.ReadU8(dy)) return false;
      const uint64_t step = dx + uint64_t{dy} * width;
      if (step > total - position) return false;
      position += step;
    } else if (value >= 3) {
      const uint8_t* indices = in.Take(value);
      if (!indices || value > total - position || ((value & 1) && !in.Skip(1))) return false;
      copy(position, indices, value);
      position += value;
    }
  }
  return true;
}

// 8-bit run-length data from the data offset to the file's end (the caller
// flips the result); the header's depth plays no part. The data is walked
// whole before the image is allocated, so damaged data fails without
// allocating. Pixels the data never reaches (after a delta or an early end
// of bitmap) are (0, 0, 0, 0).
bool ReadRle8(const uint8_t* data, size_t size, const BmpHeader& h, const RGBA (&palette)[256],
              std::vector<RGBA>& pixels) {
  const size_t end = std::min<size_t>(h.file_size, size);
  if (h.data_offset >= end) return false;
  const ByteReader in(data + h.data_offset, end - h.data_offset);
  const size_t width = static_cast<size_t>(h.width);
  const size_t total = static_cast<size_t>(h.width * h.height);
  auto ignore = [](auto...) {};
  if (!WalkRle8(in, width, total, ignore, ignore)) return false;
  pixels.assign(total, RGBA{0, 0, 0, 0});
  return WalkRle8(
      in, width, total,
      [&](size_t at, size_t count, uint8_t index) { std::fill_n(pixels.begin() + at, count, palette[index]); },
      [&](size_t at, const uint8_t* indices, size_t count) {
        for (size_t i = 0; i < count; ++i) pixels[at + i] = palette[indices[i]];
      });
}

}  // namespace

bool ReadBmp(const uint8_t* data, size_t size, Image32& image) {
  ByteReader in(data, size);
  BmpHeader h;
  if (!ReadHeader(in, h) || !IsAcceptedImageSize(h.width, h.height)) return false;
  if (h.compression != kNoCompression && h.compression != kRle8) return false;

  RGBA palette[256];
  if (!ReadPalette(data, size, h, palette)) return false;
  std::vector<RGBA> pixels;
  const bool rle = h.compression == kRle8;
  if (!(rle ? ReadRle8(data, size, h, palette, pixels) : ReadUncompressed(data, size, h, palette, pixels))) {
    return false;
  }
  image.Assign(static_cast<int>(h.width), static_cast<int>(h.height), std::move(pixels));
  if (rle) image.FlipVertical();
  return true;
}

}  // namespace talvon
