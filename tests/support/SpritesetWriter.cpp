/*
 * Encodes spriteset fixtures as bytes: a header, then the frames direction by direction. Sizes and
 * pixels are written independently, so a fixture may contradict itself.
 */
#include "support/SpritesetWriter.h"

#include "support/LittleEndian.h"

namespace talvon::test {

SpriteFrameFixture SolidFrame(int width, int height, RGBA color, uint16_t delay) {
  SpriteFrameFixture frame;
  frame.width = static_cast<uint16_t>(width);
  frame.height = static_cast<uint16_t>(height);
  frame.delay = delay;
  frame.pixels.assign(static_cast<size_t>(width) * height, color);
  return frame;
}

std::vector<uint8_t> EncodeSpriteset(const SpritesetFixture& spriteset) {
  std::vector<uint8_t> out{'.', 'r', 's', 's'};
  PutLE(out, spriteset.version, 2);
  PutZeros(out, 2);
  PutLE(out, spriteset.frame_width, 2);
  PutLE(out, spriteset.frame_height, 2);
  // Version 1 has no direction count, so its field holds 0.
  PutLE(out, spriteset.version == 2 ? spriteset.directions.size() : 0, 2);
  PutLE(out, spriteset.base_x1, 2);
  PutLE(out, spriteset.base_y1, 2);
  PutLE(out, spriteset.base_x2, 2);
  PutLE(out, spriteset.base_y2, 2);
  // The header starts at offset 0 of a fresh vector and is filled up to 128 bytes.
  PadTo(out, 0, 128);
  for (const std::vector<SpriteFrameFixture>& frames : spriteset.directions) {
    if (spriteset.version == 2) {
      PutLE(out, frames.size(), 2);
      // Two bytes of count and 62 zeros make a 64-byte direction header; a frame's is 6 + 26 = 32.
      PutZeros(out, 62);
    }
    for (const SpriteFrameFixture& frame : frames) {
      if (spriteset.version == 2) {
        PutLE(out, frame.width, 2);
        PutLE(out, frame.height, 2);
        PutLE(out, frame.delay, 2);
        PutZeros(out, 26);
      }
      PutPixels(out, frame.pixels);
    }
  }
  return out;
}

}  // namespace talvon::test
