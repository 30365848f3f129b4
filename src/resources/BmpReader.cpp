// Windows BMP files: the core and info headers (40 bytes and the longer ones
// after them); 1, 2, 4 and 8 bits per pixel with a palette, 16 and 32 bits
// with the default or the file's bit masks (alpha included), 24 bits; 8- and
// 4-bit run-length data; rows stored bottom first or, with a negative
// height, top first.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host/ByteReader.h"
#include "resources/ImageReaders.h"

namespace talvon {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderMinSize = 40;
constexpr uint32_t kMasksOffset = kFileHeaderSize + kInfoHeaderMinSize;
constexpr uint32_t kAlphaMaskMinHeaderSize = 56;

enum Compression : uint32_t {
  kNoCompression = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6,
};

struct BmpHeader {
  uint32_t file_size = 0;
  uint32_t data_offset = 0;
  uint32_t header_size = 0;
  long long width = 0;
  long long height = 0;  // the number of rows, whichever way they are stored
  bool top_down = false;
  uint16_t bits = 0;
  uint32_t compression = kNoCompression;
};

bool ReadHeader(host::ByteReader& in, BmpHeader& h) {
  uint8_t b, m;
  if (!in.ReadU8(b) || !in.ReadU8(m) || b != 'B' || m != 'M') return false;
  if (!in.ReadU32(h.file_size) || !in.Skip(4) || !in.ReadU32(h.data_offset) || !in.ReadU32(h.header_size)) {
    return false;
  }
  if (h.header_size >= kInfoHeaderMinSize) {
    int32_t width, height;
    if (!in.ReadI32(width) || !in.ReadI32(height) || !in.Skip(2) || !in.ReadU16(h.bits) || !in.ReadU32(h.compression)) {
      return false;
    }
    h.width = width;
    h.top_down = height < 0;
    h.height = h.top_down ? -static_cast<long long>(height) : height;
    return true;
  }
  uint16_t width, height;
  if (!in.ReadU16(width) || !in.ReadU16(height) || !in.Skip(2) || !in.ReadU16(h.bits)) return false;
  h.width = width;
  h.height = height;
  return true;
}

// The palette fills the gap between the header and the pixel data. Indices
// past its end (or past a short palette) read as opaque black, except that a
// 1-bit file without any palette keeps to black and white.
bool ReadPalette(const uint8_t* data, size_t size, const BmpHeader& h, RGBA (&palette)[256]) {
  std::fill(std::begin(palette), std::end(palette), kOpaqueBlack);
  const uint64_t start = uint64_t{kFileHeaderSize} + h.header_size;
  if (h.data_offset <= start) {
    if (h.bits == 1) palette[1] = kOpaqueWhite;
    return true;
  }
  const uint64_t entry_size = h.header_size >= kInfoHeaderMinSize ? 4 : 3;
  const uint64_t count = std::min<uint64_t>((h.data_offset - start) / entry_size, 256);
  if (start + count * entry_size > size) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = data + start + i * entry_size;
    palette[i] = RGBA{e[2], e[1], e[0], 255};
  }
  return true;
}

// One field of a 16- or 32-bit pixel given by its mask, widened to 8 bits by
// repeating its bits (so the largest value is 255: 5 bits 0b11010 give
// 0b11010110) or narrowed to its top 8. Without a mask the field reads as
// `missing`.
class BitField {
 public:
  BitField(uint32_t mask, uint8_t missing) : mask_(mask) {
    scale_[0] = missing;  // a field without a mask always reads as value 0
    if (mask == 0) return;
    while (!((mask >> shift_) & 1)) ++shift_;
    int width = 0;
    while (width < 32 && (mask >> shift_ >> width) != 0) ++width;
    if (width > 8) shift_ += width - 8;
    const int kept = std::min(width, 8);
    for (uint32_t v = 0; v < (1u << kept); ++v) {
      uint32_t repeated = 0;
      int bits = 0;
      for (; bits < 8; bits += kept) repeated = repeated << kept | v;
      scale_[v] = static_cast<uint8_t>(repeated >> (bits - 8));
    }
  }

  uint8_t Of(uint32_t pixel) const { return scale_[(pixel & mask_) >> shift_]; }

 private:
  uint32_t mask_;
  int shift_ = 0;
  uint8_t scale_[256] = {};
};

struct PixelMasks {
  uint32_t red, green, blue, alpha;
};

// Without compression 16-bit pixels are 5-5-5 and 32-bit ones 8-8-8 with an
// unused fourth byte; bit-field files give red, green and blue masks after
// the 40 bytes of the info header, and alpha after them when the header is
// long enough to hold it or the compression says so.
bool ReadMasks(const uint8_t* data, size_t size, const BmpHeader& h, PixelMasks& masks) {
  if (h.compression == kNoCompression) {
    masks = h.bits == 16 ? PixelMasks{0x7C00, 0x03E0, 0x001F, 0} : PixelMasks{0xFF0000, 0xFF00, 0xFF, 0};
    return true;
  }
  const bool alpha = h.header_size >= kAlphaMaskMinHeaderSize || h.compression == kAlphaBitFields;
  host::ByteReader in(data, size);
  masks.alpha = 0;
  return in.Seek(kMasksOffset) && in.ReadU32(masks.red) && in.ReadU32(masks.green) && in.ReadU32(masks.blue) &&
         (!alpha || in.ReadU32(masks.alpha));
}

// The byte of a 32-bit pixel that a mask selects whole, or -1.
int WholeByte(uint32_t mask) {
  for (int i = 0; i < 4; ++i) {
    if (mask == 0xFFu << (8 * i)) return i;
  }
  return -1;
}

struct PixelFormat {
  explicit PixelFormat(const PixelMasks& m)
      : red(m.red, 0),
        green(m.green, 0),
        blue(m.blue, 0),
        alpha(m.alpha, 255),
        bytes{WholeByte(m.red), WholeByte(m.green), WholeByte(m.blue), m.alpha ? WholeByte(m.alpha) : 4} {}
  BitField red, green, blue, alpha;
  // When each colour is one whole byte (alpha too, or none: 4), 32-bit
  // pixels are copied byte by byte, as most files store them.
  int bytes[4];
  bool ByBytes() const { return bytes[0] >= 0 && bytes[1] >= 0 && bytes[2] >= 0 && bytes[3] >= 0; }
};

void ConvertBytes(const uint8_t* in, const PixelFormat& f, RGBA* out, int width) {
  const int r = f.bytes[0], g = f.bytes[1], b = f.bytes[2], a = f.bytes[3];
  uint8_t pixel[5] = {0, 0, 0, 0, 255};  // a fifth byte for the missing alpha
  for (int x = 0; x < width; ++x, in += 4) {
    std::memcpy(pixel, in, 4);
    out[x] = RGBA{pixel[r], pixel[g], pixel[b], pixel[a]};
  }
}

// Palette indices packed kBits to a byte, the leftmost pixel in the highest bits.
template <int kBits>
void ConvertIndices(const uint8_t* in, const RGBA (&palette)[256], RGBA* out, int width) {
  constexpr int kPerByte = 8 / kBits;
  constexpr unsigned kMask = (1u << kBits) - 1;
  for (int x = 0; x < width; ++x) {
    const int shift = 8 - kBits * (x % kPerByte + 1);
    out[x] = palette[(in[x / kPerByte] >> shift) & kMask];
  }
}

template <int kBytes>
void ConvertMasked(const uint8_t* in, const PixelFormat& f, RGBA* out, int width) {
  for (int x = 0; x < width; ++x, in += kBytes) {
    uint32_t pixel = in[0] | in[1] << 8;
    if (kBytes == 4) pixel |= uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
    out[x] = RGBA{f.red.Of(pixel), f.green.Of(pixel), f.blue.Of(pixel), f.alpha.Of(pixel)};
  }
}

// One row of stored pixel bytes to RGBA.
void ConvertRow(const uint8_t* in, int bits, const RGBA (&palette)[256], const PixelFormat& format, RGBA* out,
                int width) {
  switch (bits) {
    case 1:
      ConvertIndices<1>(in, palette, out, width);
      break;
    case 2:
      ConvertIndices<2>(in, palette, out, width);
      break;
    case 4:
      ConvertIndices<4>(in, palette, out, width);
      break;
    case 8:
      ConvertIndices<8>(in, palette, out, width);
      break;
    case 16:
      ConvertMasked<2>(in, format, out, width);
      break;
    case 24:
      for (int x = 0; x < width; ++x) out[x] = RGBA{in[3 * x + 2], in[3 * x + 1], in[3 * x], 255};
      break;
    case 32:
      if (format.ByBytes()) {
        ConvertBytes(in, format, out, width);
      } else {
        ConvertMasked<4>(in, format, out, width);
      }
      break;
  }
}

bool IsUncompressedKind(const BmpHeader& h) {
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) return h.bits == 16 || h.bits == 32;
  const bool depth =
      h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
  return h.compression == kNoCompression && depth;
}

// The distance from one stored row to the next: each row padded to 4 bytes
// when the file holds that much for every row; otherwise, for encoders that
// don't pad, (file size - data offset) / height. 0 when the rows can't fit.
uint64_t RowStride(size_t size, const BmpHeader& h) {
  const uint64_t bits_per_row = static_cast<uint64_t>(h.width) * h.bits;
  const uint64_t padded = (bits_per_row + 31) / 32 * 4;
  const uint64_t height = static_cast<uint64_t>(h.height);
  if (h.data_offset <= size && padded * height <= size - h.data_offset) return padded;
  if (h.file_size < h.data_offset) return 0;
  const uint64_t stride = (h.file_size - h.data_offset) / height;
  const uint64_t pixel_bytes = (bits_per_row + 7) / 8;
  if (stride < pixel_bytes || h.data_offset + stride * (height - 1) + pixel_bytes > size) return 0;
  return stride;
}

bool ReadUncompressed(const uint8_t* data, size_t size, const BmpHeader& h, const RGBA (&palette)[256],
                      std::vector<RGBA>& pixels) {
  if (!IsUncompressedKind(h)) return false;
  PixelMasks masks{};
  if ((h.bits == 16 || h.bits == 32) && !ReadMasks(data, size, h, masks)) return false;
  const uint64_t stride = RowStride(size, h);
  if (stride == 0) return false;
  const PixelFormat format(masks);
  const int width = static_cast<int>(h.width);
  pixels.resize(static_cast<size_t>(h.width * h.height));
  for (long long row = 0; row < h.height; ++row) {
    const long long y = h.top_down ? row : h.height - 1 - row;
    ConvertRow(data + h.data_offset + row * stride, h.bits, palette, format, pixels.data() + y * width, width);
  }
  return true;
}

// Walks run-length data (8-bit indices, or 4-bit ones packed two to a byte)
// over a width x height image from its bottom-left pixel, handing each pixel
// it fills to put(x, y, index) with y counted from the bottom. End of line
// moves to the start of the row above, and a run past the end of its row
// is cut there. Decoding ends at end of bitmap, past the top row, or once
// the top row is filled; a delta out of the image or data ending first fail.
template <typename Put>
bool WalkRle(host::ByteReader in, bool nibbles, size_t width, size_t height, Put put) {
  size_t x = 0, y = 0;
  while (y < height && !(y + 1 == height && x == width)) {
    uint8_t count, value;
    if (!in.ReadU8(count) || !in.ReadU8(value)) return false;
    if (count > 0) {
      const size_t n = std::min<size_t>(count, width - x);
      for (size_t i = 0; i < n; ++i) put(x + i, y, nibbles ? (i & 1 ? value & 15 : value >> 4) : value);
      x += n;
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      uint8_t dx, dy;
      if (!in.ReadU8(dx) || !in.ReadU8(dy) || dx > width - x || dy >= height - y) return false;
      x += dx;
      y += dy;
    } else {
      const size_t bytes = nibbles ? (value + 1) / 2 : value;
      const uint8_t* indices = in.Take(bytes);
      if (!indices || ((bytes & 1) && !in.Skip(1))) return false;
      const size_t n = std::min<size_t>(value, width - x);
      for (size_t i = 0; i < n; ++i) {
        put(x + i, y, nibbles ? (indices[i / 2] >> (i & 1 ? 0 : 4)) & 15 : indices[i]);
      }
      x += n;
    }
  }
  return true;
}

// Run-length data from the data offset to the file's end; the header's
// depth plays no part. The data is walked whole before the image is
// allocated, so damaged data fails without allocating. Pixels the data never
// reaches (after a delta, an end of line or an early end of bitmap) are
// (0, 0, 0, 0).
bool ReadRle(const uint8_t* data, size_t size, const BmpHeader& h, const RGBA (&palette)[256],
             std::vector<RGBA>& pixels) {
  const size_t end = std::min<size_t>(h.file_size, size);
  if (h.top_down || h.data_offset >= end) return false;
  const host::ByteReader in(data + h.data_offset, end - h.data_offset);
  const bool nibbles = h.compression == kRle4;
  const size_t width = static_cast<size_t>(h.width);
  const size_t height = static_cast<size_t>(h.height);
  if (!WalkRle(in, nibbles, width, height, [](size_t, size_t, unsigned) {})) return false;
  pixels.assign(width * height, RGBA{0, 0, 0, 0});
  return WalkRle(in, nibbles, width, height,
                 [&](size_t x, size_t y, unsigned index) { pixels[(height - 1 - y) * width + x] = palette[index]; });
}

}  // namespace

bool ReadBmp(const uint8_t* data, size_t size, Image32& image) {
  host::ByteReader in(data, size);
  BmpHeader h;
  if (!ReadHeader(in, h) || !IsAcceptedImageSize(h.width, h.height)) return false;

  RGBA palette[256];
  if (!ReadPalette(data, size, h, palette)) return false;
  std::vector<RGBA> pixels;
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  if (!(rle ? ReadRle(data, size, h, palette, pixels) : ReadUncompressed(data, size, h, palette, pixels))) {
    return false;
  }
  image.Assign(static_cast<int>(h.width), static_cast<int>(h.height), std::move(pixels));
  return true;
}

}  // namespace talvon
