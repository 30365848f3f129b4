/*
 * Turns the description of a BMP into its bytes: info header, masks and palette are built first,
 * since their length decides where the pixel data goes, and the 14-byte file header is then
 * written in front.
 */
#include "support/BmpWriter.h"

#include <algorithm>

namespace talvon::test {
namespace {

void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  // Shifting a 64-bit value by 64 or more is undefined, so bytes past the eighth are plain zeros.
  for (int i = 0; i < bytes; ++i) out.push_back(i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0);
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const BmpFixture& bmp) {
  std::vector<uint8_t> header;
  const uint32_t header_size = bmp.core_header ? 12 : bmp.header_size;
  if (bmp.core_header) {
    Put(header, header_size, 4);
    Put(header, static_cast<uint16_t>(bmp.width), 2);
    Put(header, static_cast<uint16_t>(bmp.height), 2);
    Put(header, 1, 2);
    Put(header, bmp.bits, 2);
  } else {
    Put(header, header_size, 4);
    Put(header, static_cast<uint32_t>(bmp.width), 4);
    Put(header, static_cast<uint32_t>(bmp.height), 4);
    Put(header, 1, 2);
    Put(header, bmp.bits, 2);
    Put(header, bmp.compression, 4);
    Put(header, 0, 20);  // image size, resolution, colour counts
    for (uint32_t mask : bmp.masks) Put(header, mask, 4);
    // Nothing is cut here: three masks after a 40-byte header make 52 bytes, while a 56-byte
    // header with three masks gets four zeros.
    if (header.size() < header_size) header.resize(header_size, 0);
  }
  for (const RGBA& c : bmp.palette) {
    header.insert(header.end(), {c.blue, c.green, c.red});
    if (!bmp.core_header) header.push_back(0);
  }
  const uint64_t natural_offset = 14 + header.size();
  const uint64_t offset = bmp.data_offset >= 0 ? uint64_t(bmp.data_offset) : natural_offset;
  std::vector<uint8_t> out{'B', 'M'};
  const uint64_t real_size = std::max(offset, natural_offset) + bmp.data.size();
  Put(out, bmp.file_size >= 0 ? uint64_t(bmp.file_size) : real_size, 4);
  Put(out, 0, 4);
  Put(out, offset, 4);
  out.insert(out.end(), header.begin(), header.end());
  // Offset 100 after 54 bytes of headers adds 46 zeros; an offset inside the headers leaves the
  // data right behind them.
  out.resize(std::max<uint64_t>(offset, out.size()), 0);
  out.insert(out.end(), bmp.data.begin(), bmp.data.end());
  return out;
}

std::vector<uint8_t> BmpRows(const std::vector<std::vector<uint8_t>>& top_down_rows) {
  std::vector<uint8_t> out;
  for (auto row = top_down_rows.rbegin(); row != top_down_rows.rend(); ++row) {
    out.insert(out.end(), row->begin(), row->end());
    // Rounding the total works because each row starts at a multiple of four: a 6-byte row becomes
    // 8.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

}  // namespace talvon::test
