// PCX files: one plane of palette indices with the 256-colour palette at the
// end of the file; three planes of red, green and blue, or four with alpha;
// one plane of one bit (black and white); 16 colours from the header's
// palette, as one plane of 4 bits or four planes of 1 bit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host/ByteReader.h"
#include "resources/ImageReaders.h"

namespace talvon {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kHeaderPaletteOffset = 16;
constexpr size_t kPaletteSize = 768;

struct PcxHeader {
  uint8_t bits = 0;  // per pixel and plane
  uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  uint8_t planes = 0;
  uint16_t bytes_per_line = 0;
};

enum class PcxKind { kIndexed, kRgb, kRgba, kMonochrome, kPacked16, kPlanar16 };

bool ReadHeader(host::ByteReader& in, PcxHeader& h) {
  return in.Seek(3) && in.ReadU8(h.bits) && in.ReadU16(h.xmin) && in.ReadU16(h.ymin) && in.ReadU16(h.xmax) &&
         in.ReadU16(h.ymax) && in.Seek(65) && in.ReadU8(h.planes) && in.ReadU16(h.bytes_per_line);
}

// One plane of any depth but 1 and 4 bits, and three planes of any depth,
// read as bytes, as they always have been.
bool KindOf(const PcxHeader& h, PcxKind& kind) {
  if (h.planes == 1) {
    kind = h.bits == 1 ? PcxKind::kMonochrome : h.bits == 4 ? PcxKind::kPacked16 : PcxKind::kIndexed;
    return true;
  }
  if (h.planes == 3) {
    kind = PcxKind::kRgb;
    return true;
  }
  if (h.planes == 4 && (h.bits == 1 || h.bits == 8)) {
    kind = h.bits == 1 ? PcxKind::kPlanar16 : PcxKind::kRgba;
    return true;
  }
  return false;
}

// How many pixels one plane's part of a scanline holds.
size_t PixelsPerLine(PcxKind kind, size_t bytes_per_line) {
  switch (kind) {
    case PcxKind::kMonochrome:
    case PcxKind::kPlanar16:
      return bytes_per_line * 8;
    case PcxKind::kPacked16:
      return bytes_per_line * 2;
    default:
      return bytes_per_line;
  }
}

bool Bit(const uint8_t* plane, int x) { return (plane[x >> 3] >> (7 - (x & 7))) & 1; }

// One decoded scanline (planes x bytes-per-line bytes) to RGBA.
void ConvertLine(PcxKind kind, const uint8_t* line, size_t bpl, const RGBA (&palette)[256], RGBA* out, int width) {
  switch (kind) {
    case PcxKind::kIndexed:
      for (int x = 0; x < width; ++x) out[x] = palette[line[x]];
      break;
    case PcxKind::kRgb:
      for (int x = 0; x < width; ++x) out[x] = RGBA{line[x], line[bpl + x], line[2 * bpl + x], 255};
      break;
    case PcxKind::kRgba:
      for (int x = 0; x < width; ++x) out[x] = RGBA{line[x], line[bpl + x], line[2 * bpl + x], line[3 * bpl + x]};
      break;
    case PcxKind::kMonochrome:
      for (int x = 0; x < width; ++x) out[x] = Bit(line, x) ? kOpaqueWhite : kOpaqueBlack;
      break;
    case PcxKind::kPacked16:
      for (int x = 0; x < width; ++x) out[x] = palette[(line[x >> 1] >> (x & 1 ? 0 : 4)) & 15];
      break;
    case PcxKind::kPlanar16:
      // Plane p holds bit p of each pixel's index.
      for (int x = 0; x < width; ++x) {
        out[x] =
            palette[Bit(line, x) | Bit(line + bpl, x) << 1 | Bit(line + 2 * bpl, x) << 2 | Bit(line + 3 * bpl, x) << 3];
      }
      break;
  }
}

// Decodes one scanline of run-length data; a run past its end is cut there.
// Fails when the data ends first.
bool DecodeScanline(const uint8_t*& in, const uint8_t* end, uint8_t* line, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    if (in == end) return false;
    const uint8_t b = *in++;
    if (b <= 192) {
      line[filled++] = b;
      continue;
    }
    if (in == end) return false;
    const size_t run = std::min<size_t>(b - 192, size - filled);
    std::memset(line + filled, *in++, run);
    filled += run;
  }
  return true;
}

void ReadColours(const uint8_t* rgb, int count, RGBA (&palette)[256]) {
  for (int i = 0; i < count; ++i) palette[i] = RGBA{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255};
}

}  // namespace

bool ReadPcx(const uint8_t* data, size_t size, Image32& image) {
  host::ByteReader in(data, size);
  PcxHeader h;
  PcxKind kind;
  if (size < kHeaderSize || !ReadHeader(in, h) || !KindOf(h, kind)) return false;
  const int width = h.xmax - h.xmin + 1;
  const int height = h.ymax - h.ymin + 1;
  if (!IsAcceptedImageSize(width, height)) return false;
  // Every pixel needs its bits in each plane's part of the scanline.
  if (PixelsPerLine(kind, h.bytes_per_line) < static_cast<size_t>(width)) return false;

  const uint8_t* end = data + size;
  RGBA palette[256];
  std::fill(std::begin(palette), std::end(palette), kOpaqueBlack);
  if (kind == PcxKind::kIndexed) {
    if (size < kHeaderSize + kPaletteSize) return false;
    end -= kPaletteSize;
    ReadColours(end, 256, palette);
  } else {
    ReadColours(data + kHeaderPaletteOffset, 16, palette);
  }

  // Two bytes decode to at most 63, so a short file can't claim a large
  // image: check that before allocating it.
  const size_t bpl = h.bytes_per_line;
  const size_t line_size = h.planes * bpl;
  const size_t data_size = static_cast<size_t>(end - (data + kHeaderSize));
  if (static_cast<uint64_t>(height) * ((line_size + 62) / 63) > data_size) return false;
  std::vector<uint8_t> line(line_size);
  std::vector<RGBA> pixels(static_cast<size_t>(width) * height);
  const uint8_t* next = data + kHeaderSize;
  for (int y = 0; y < height; ++y) {
    if (!DecodeScanline(next, end, line.data(), line.size())) return false;
    ConvertLine(kind, line.data(), bpl, palette, pixels.data() + static_cast<size_t>(y) * width, width);
  }
  image.Assign(width, height, std::move(pixels));
  return true;
}

}  // namespace talvon
