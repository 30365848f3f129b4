// The window style: a gold frame with rounded corners around deep blue. The
// nine parts are cut from one window painted with a rounded outline, so the
// corners and edges meet without seams.
#include <algorithm>
#include <array>
#include <cmath>

#include "Art.h"
#include "Files.h"
#include "Palette.h"

namespace art {
namespace {

constexpr int kFrame = 6;     // edge thickness and corner size
constexpr int kWindow = 32;   // the painted window the parts are cut from
constexpr float kRadius = 6;  // of the outline's corners
constexpr int kSamples = 4;   // per pixel and direction

// How far a point lies inside the window's outline, and the outline's
// outward direction nearest to it.
struct Depth {
  float inside;
  float nx, ny;
};

Depth DepthAt(float x, float y) {
  const float w = kWindow;
  const float cx = std::clamp(x, kRadius, w - kRadius);
  const float cy = std::clamp(y, kRadius, w - kRadius);
  if (cx != x && cy != y) {  // beside a rounded corner
    const float dx = x - cx, dy = y - cy, length = std::hypot(dx, dy);
    return Depth{kRadius - length, dx / length, dy / length};
  }
  const std::array<Depth, 4> sides{Depth{x, -1, 0}, Depth{w - x, 1, 0}, Depth{y, 0, -1}, Depth{w - y, 0, 1}};
  return *std::min_element(sides.begin(), sides.end(),
                           [](const Depth& a, const Depth& b) { return a.inside < b.inside; });
}

// The frame's bands from the outline inwards; the gold ones lit from the top left.
Color FrameColor(float x, float y) {
  const Depth depth = DepthAt(x, y);
  if (depth.inside < 0) return Color{0, 0, 0, 0};
  if (depth.inside >= kFrame) return kInside;
  const float light = 1 + 0.16f * (depth.nx * -0.6f + depth.ny * -0.8f);
  if (depth.inside < 1) return kOutline;
  if (depth.inside < 2) return Scaled(kGoldLight, light);
  if (depth.inside < 3.5f) return Scaled(kGold, light);
  if (depth.inside < 5) return Scaled(kBronze, light);
  return kOutline;
}

// The painted window's rectangle (x, y, width, height), averaged from
// kSamples x kSamples points a pixel with their alpha as weight.
Canvas Cut(int x0, int y0, int width, int height) {
  Canvas part(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Color sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Color c = FrameColor(x0 + x + (sx + 0.5f) / kSamples, y0 + y + (sy + 0.5f) / kSamples);
          sum = Color{sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
        }
      if (sum.a > 0) part.Set(x, y, Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (kSamples * kSamples)});
    }
  return part;
}

}  // namespace

bool MakeWindowStyle(const std::string& path) {
  constexpr int far = kWindow - kFrame;
  constexpr int run = 8;  // edges tile, so any run of the straight part will do
  const std::array<Canvas, 9> parts{
      Cut(0, 0, kFrame, kFrame),     Cut(kFrame, 0, run, kFrame),   Cut(far, 0, kFrame, kFrame),
      Cut(far, kFrame, kFrame, run), Cut(far, far, kFrame, kFrame), Cut(kFrame, far, run, kFrame),
      Cut(0, far, kFrame, kFrame),   Cut(0, kFrame, kFrame, run),   Canvas(16, 16, kInside),
  };
  return WriteWindowStyle(path, parts);
}

}  // namespace art
