// Small painting helpers over the system art's canvas: stable noise for
// texture, and filled rectangles and discs in whole pixels.
#pragma once

#include <cstdint>

#include "Canvas.h"

namespace demo {

// 0..1, the same for the same arguments on every build.
inline float Noise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

inline void FillRect(art::Canvas& canvas, int x, int y, int w, int h, art::Color c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (i >= 0 && j >= 0 && i < canvas.Width() && j < canvas.Height()) canvas.Paint(i, j, c);
}

inline void FillDisc(art::Canvas& canvas, float cx, float cy, float rx, float ry, art::Color c) {
  canvas.PaintShape(
      [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
      },
      c);
}

}  // namespace demo
