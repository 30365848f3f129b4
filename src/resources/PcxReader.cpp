// PCX files: one plane of palette indices with the 256-colour palette at the
// end of the file, or three planes of red, green and blue.
#include <algorithm>
#include <cstring>
#include <vector>

#include "resources/ByteReader.h"
#include "resources/ImageReaders.h"

namespace talvon {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteSize = 768;

struct PcxHeader {
  uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  uint8_t planes = 0;
  uint16_t bytes_per_line = 0;
};

bool ReadHeader(ByteReader& in, PcxHeader& h) {
  return in.Seek(4) && in.ReadU16(h.xmin) && in.ReadU16(h.ymin) && in.ReadU16(h.xmax) && in.ReadU16(h.ymax) &&
         in.Seek(65) && in.ReadU8(h.planes) && in.ReadU16(h.bytes_per_line);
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

}  // namespace

bool ReadPcx(const uint8_t* data, size_t size, Image32& image) {
  ByteReader in(data, size);
  PcxHeader h;
  if (size < kHeaderSize || !ReadHeader(in, h)) return false;
  const int width = h.xmax - h.xmin + 1;
  const int height = h.ymax - h.ymin + 1;
  if (!IsAcceptedImageSize(width, height) || (h.planes != 1 && h.planes != 3)) return false;
  // Every pixel needs its byte in each plane's part of the scanline.
  if (h.bytes_per_line < width) return false;

  const uint8_t* end = data + size;
  RGBA palette[256];
  if (h.planes == 1) {
    if (size < kHeaderSize + kPaletteSize) return false;
    end -= kPaletteSize;
    for (int i = 0; i < 256; ++i) palette[i] = RGBA{end[3 * i], end[3 * i + 1], end[3 * i + 2], 255};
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
    RGBA* out = pixels.data() + static_cast<size_t>(y) * width;
    if (h.planes == 1) {
      for (int x = 0; x < width; ++x) out[x] = palette[line[x]];
    } else {
      const uint8_t* red = line.data();
      for (int x = 0; x < width; ++x) out[x] = RGBA{red[x], red[bpl + x], red[2 * bpl + x], 255};
    }
  }
  image.Assign(width, height, std::move(pixels));
  return true;
}

}  // namespace talvon
