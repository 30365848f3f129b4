// Builds BMP files for tests, with every header field settable so a test can
// also write the damaged files a game might ship.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon::test {

struct BmpFixture {
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  bool core_header = false;     // 12-byte header with 16-bit sizes and 3-byte palette entries
  uint32_t header_size = 40;    // of the info header: 40, or a longer one (52, 56, 108, 124) padded with zeros
  std::vector<uint32_t> masks;  // red, green, blue (, alpha): inside a longer header, else right after it
  std::vector<RGBA> palette;    // written blue, green, red (, 0)
  std::vector<uint8_t> data;    // the pixel data exactly as stored
  int64_t file_size = -1;       // -1: the real size
  int64_t data_offset = -1;     // -1: right after the palette
};

std::vector<uint8_t> EncodeBmp(const BmpFixture& bmp);

// Pixel data from rows given top row first: stored bottom row first, each
// row padded with zeros to a multiple of four bytes.
std::vector<uint8_t> BmpRows(const std::vector<std::vector<uint8_t>>& top_down_rows);

}  // namespace talvon::test
