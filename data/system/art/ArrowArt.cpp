// The menu's arrows: a gold pointer beside the selected item, and the small
// up and down marks shown when items are hidden.
#include <array>
#include <cmath>

#include "Art.h"
#include "Files.h"
#include "Palette.h"

namespace art {
namespace {

struct Point {
  float x, y;
};

// A triangle given clockwise on screen (y down), as a shape grown or shrunk
// by `by` pixels along every side.
Shape Triangle(std::array<Point, 3> corners, float by) {
  return [corners, by](float x, float y) {
    for (int i = 0; i < 3; ++i) {
      const Point a = corners[i], b = corners[(i + 1) % 3];
      const float ex = b.x - a.x, ey = b.y - a.y;
      const float length = std::sqrt(ex * ex + ey * ey);
      // Inward for a clockwise triangle on a y-down screen.
      const float inward = ((x - a.x) * -ey + (y - a.y) * ex) / length;
      if (inward < -by) return false;
    }
    return true;
  };
}

// A triangle outlined in dark, running from light gold at the top to bronze
// at the bottom.
bool WriteArrow(const std::string& path, int width, int height, std::array<Point, 3> corners) {
  Canvas canvas(width, height);
  canvas.PaintShape(Triangle(corners, 1.0f), kOutline);
  const Shape inside = Triangle(corners, 0.0f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Color fill = Mix(kGoldLight, kBronze, static_cast<float>(y) / (height - 1));
      canvas.Paint(x, y, fill, Coverage(inside, x, y));
    }
  return WritePng(path, canvas);
}

}  // namespace

// The pointer is centred on the middle of a line of the system font.
bool MakeArrow(const std::string& path) { return WriteArrow(path, 12, 13, {{{2, 2}, {10.5f, 6.5f}, {2, 11}}}); }
bool MakeUpArrow(const std::string& path) { return WriteArrow(path, 11, 7, {{{1, 6}, {5.5f, 1}, {10, 6}}}); }
bool MakeDownArrow(const std::string& path) { return WriteArrow(path, 11, 7, {{{10, 1}, {5.5f, 6}, {1, 1}}}); }

}  // namespace art
