// Builds PCX files for tests: the 128-byte header, the scanlines run-length
// encoded, and for one plane of 8 bits the 256-colour palette at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon::test {

struct PcxFixture {
  uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  uint8_t bits = 8;  // per pixel and plane
  uint8_t planes = 1;
  uint16_t bytes_per_line = 1;
  std::vector<uint8_t> encoded;      // the scanline data as stored
  std::vector<RGBA> palette;         // one plane of 8 bits: written as 768 bytes after a marker (padded with black)
  std::vector<RGBA> header_palette;  // up to 16 colours, in the header
};

std::vector<uint8_t> EncodePcx(const PcxFixture& pcx);

// Run-length encodes one decoded scanline the usual way: runs of up to 63,
// and single bytes above 192 written as runs of one.
std::vector<uint8_t> PcxRuns(const std::vector<uint8_t>& scanline);

}  // namespace talvon::test
