// The desktop icon: a gold crystal on a deep-blue tile with rounded
// corners, in the colours of the window style and the arrows.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Files.h"
#include "Palette.h"

namespace art {
namespace {

// A square of side s with corners rounded by radius r, grown by `by`.
Shape RoundedSquare(float s, float r, float by) {
  return [s, r, by](float x, float y) {
    const float cx = std::clamp(x, r, s - r), cy = std::clamp(y, r, s - r);
    return std::hypot(x - cx, y - cy) <= r + by && x >= -by && y >= -by && x <= s + by && y <= s + by;
  };
}

// An upright crystal: a diamond taller than it is wide, centred at (cx, cy).
Shape Crystal(float cx, float cy, float half_width, float half_height) {
  return [=](float x, float y) { return std::fabs(x - cx) / half_width + std::fabs(y - cy) / half_height <= 1; };
}

}  // namespace

bool MakeIcon(const std::string& path, int size) {
  const float s = static_cast<float>(size);
  Canvas canvas(size, size);
  canvas.PaintShape(RoundedSquare(s, s * 0.18f, 0), kOutline);
  const Shape tile = RoundedSquare(s, s * 0.18f, -s * 0.04f);
  const Shape outer = Crystal(s / 2, s / 2, s * 0.25f, s * 0.38f);
  const Shape inner = Crystal(s / 2, s / 2, s * 0.21f, s * 0.33f);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float t = static_cast<float>(y) / (s - 1);
      canvas.Paint(x, y, Mix(Rgb(44, 56, 128), kInside, t), Coverage(tile, x, y));
      canvas.Paint(x, y, kOutline, Coverage(outer, x, y));
      // The left facets catch the light.
      const Color gold = x < size / 2 ? Mix(kGoldLight, kGold, t) : Mix(kGold, kBronze, t);
      canvas.Paint(x, y, gold, Coverage(inner, x, y));
    }
  return WritePng(path, canvas);
}

}  // namespace art
