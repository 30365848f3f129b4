// Writes ".rss" spriteset files, version 1 or 2. Every header field is
// settable so tests can also write the damaged files a game might ship.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon::test {

struct SpriteFrameFixture {
  uint16_t width = 0;  // version 2 frame header
  uint16_t height = 0;
  uint16_t delay = 0;
  std::vector<RGBA> pixels;  // written as given
};

struct SpritesetFixture {
  uint16_t version = 2;
  uint16_t frame_width = 0;
  uint16_t frame_height = 0;
  uint16_t base_x1 = 0;
  uint16_t base_y1 = 0;
  uint16_t base_x2 = 0;
  uint16_t base_y2 = 0;
  // Version 2 writes their number and each one's frame count; version 1
  // writes only the frames' pixels, in order.
  std::vector<std::vector<SpriteFrameFixture>> directions;
};

// A frame of one colour whose header gives its size.
SpriteFrameFixture SolidFrame(int width, int height, RGBA color, uint16_t delay = 0);

std::vector<uint8_t> EncodeSpriteset(const SpritesetFixture& spriteset);

}  // namespace talvon::test
