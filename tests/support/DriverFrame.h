// A frame the recording driver wrote when it pressed a key (binary PPM).
#pragma once

#include <string>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon::test {

struct DriverFrame {
  int width = 0;
  int height = 0;
  std::vector<RGBA> pixels;

  RGBA At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Whether any pixel of the rectangle passes the test.
  template <typename Test>
  bool Any(int x, int y, int w, int h, Test test) const {
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px)
        if (test(At(px, py))) return true;
    return false;
  }
};

// An empty frame when the file is missing or no PPM.
DriverFrame ReadDriverFrame(const std::string& path);

}  // namespace talvon::test
