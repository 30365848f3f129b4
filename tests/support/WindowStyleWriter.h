// Writes ".rws" window style files, version 1 or 2. Every header field is
// settable so tests can also write the damaged files a game might ship.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon::test {

struct WindowStylePartFixture {
  uint16_t width = 0;  // version 2 only
  uint16_t height = 0;
  std::vector<RGBA> pixels;  // written as given
};

struct WindowStyleFixture {
  uint16_t version = 2;
  uint8_t edge_size = 0;  // version 1
  // Upper-left, top, upper-right, right, lower-right, bottom, lower-left, left, background.
  std::array<WindowStylePartFixture, 9> parts;
};

WindowStylePartFixture SolidPart(int width, int height, RGBA color);

// Version 2 with parts of the given sizes, each its own colour: part i is
// (i + 1, 0, 0, 255), so a test can tell them apart in the frame.
WindowStyleFixture SizedWindowStyle(const std::array<std::array<int, 2>, 9>& sizes);

std::vector<uint8_t> EncodeWindowStyle(const WindowStyleFixture& style);

}  // namespace talvon::test
