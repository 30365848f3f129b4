// Builds FLIC files for tests: the 128-byte header, frames of chunks with
// their sizes filled in, and the chunk data that is tedious to write by hand
// (palettes, byte-run pictures).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace talvon::test {

constexpr uint16_t kFliFile = 0xAF11;
constexpr uint16_t kFlcFile = 0xAF12;

struct FlicChunk {
  uint16_t type;
  std::vector<uint8_t> data;  // without the 6-byte chunk header
};
using FlicFrame = std::vector<FlicChunk>;

struct FlicFixture {
  uint16_t type = kFlcFile;  // an FLI file gets no frame offsets, as old files have none
  uint16_t width = 4, height = 3;
  uint16_t depth = 8;
  uint32_t speed = 100;           // milliseconds; 1/70 s in an FLI file
  int frame_count = -1;           // the header's count; -1: one per frame given
  std::vector<FlicFrame> frames;  // in file order (a ring frame is simply the last one)
};

std::vector<uint8_t> EncodeFlic(const FlicFixture& flic);

// Palette chunk data of one packet: `skip` entries skipped, then the colours.
using FlicColor = std::array<uint8_t, 3>;
std::vector<uint8_t> FlicPalette(const std::vector<FlicColor>& colours, uint8_t skip = 0);

// Byte-run chunk data of a whole picture, row by row: repeats as runs,
// everything else as copies.
std::vector<uint8_t> FlicByteRun(const std::vector<uint8_t>& picture, int width, int height);

}  // namespace talvon::test
