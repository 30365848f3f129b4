// The drawing primitives of Image32: lines, filled circles and rectangles.
// They write through a clipped plot, so coordinates far outside the image
// (from scripts) are fine; the loops skip the part that can't be visible
// without changing which pixels are drawn.
#include <algorithm>
#include <cstdlib>

#include "resources/Image32.h"

namespace talvon {
namespace {

int Sign(long long v) { return (v > 0) - (v < 0); }

void Plot(Image32& image, long long x, long long y, RGBA color) {
  if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()) {
    image.SetPixel(static_cast<int>(x), static_cast<int>(y), color);
  }
}

// Every pixel of the rectangle between two corners, both included, clipped.
void FillSpan(Image32& image, long long xa, long long ya, long long xb, long long yb, RGBA color) {
  const long long left = std::max(std::min(xa, xb), 0LL);
  const long long right = std::min(std::max(xa, xb), image.GetWidth() - 1LL);
  const long long top = std::max(std::min(ya, yb), 0LL);
  const long long bottom = std::min(std::max(ya, yb), image.GetHeight() - 1LL);
  if (left > right) return;
  for (long long y = top; y <= bottom; ++y) {
    RGBA* row = image.GetPixels() + static_cast<size_t>(y) * image.GetWidth();
    std::fill(row + left, row + right + 1, color);
  }
}

// The stepping of Line along its longer ("major") axis: `count` steps with
// the error term starting at minor_count / 2. After k steps the error term
// is (start + k * minor_count) mod count and the minor coordinate has moved
// (start + k * minor_count) / count times, so the walk can begin at the first
// step whose major coordinate lies inside the image.
struct Walk {
  long long major, minor;  // start point
  int major_step, minor_step;
  long long count, minor_count;
  long long major_extent;  // the image's size along the major axis
};

template <typename PlotFn>
void Trace(const Walk& w, PlotFn plot) {
  long long first = 0, last = w.count;  // steps [first, last)
  if (w.major_step > 0) {
    first = std::max(first, -w.major);
    last = std::min(last, w.major_extent - w.major);
  } else if (w.major_step < 0) {
    first = std::max(first, w.major - w.major_extent + 1);
    last = std::min(last, w.major + 1);
  }
  if (first >= last) return;
  const __int128 travelled = static_cast<__int128>(w.minor_count / 2) + static_cast<__int128>(first) * w.minor_count;
  long long error = static_cast<long long>(travelled % w.count);
  long long minor = w.minor + w.minor_step * static_cast<long long>(travelled / w.count);
  long long major = w.major + w.major_step * first;
  for (long long k = first; k < last; ++k) {
    plot(major, minor);
    error += w.minor_count;
    if (error >= w.count) {
      error -= w.count;
      minor += w.minor_step;
    }
    major += w.major_step;
  }
}

}  // namespace

void Image32::Line(int x1, int y1, int x2, int y2, RGBA color) {
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  const long long nx = std::llabs(dx) + 1;
  const long long ny = std::llabs(dy) + 1;
  if (nx >= ny) {
    Trace(Walk{x1, y1, Sign(dx), Sign(dy), nx, ny, width_},
          [&](long long x, long long y) { Plot(*this, x, y, color); });
  } else {
    Trace(Walk{y1, x1, Sign(dy), Sign(dx), ny, nx, height_},
          [&](long long y, long long x) { Plot(*this, x, y, color); });
  }
}

void Image32::Circle(int x, int y, int radius, RGBA pen, RGBA brush) {
  // Radii and offsets are 64-bit: |INT_MIN| and x + R must not overflow.
  long long r = std::llabs(static_cast<long long>(radius));
  const long long cx = x, cy = y;
  long long d = 1 - r, de = 3, dse = 5 - 2 * r;
  // The brush lines are horizontal: a clipped span between their ends (in
  // either order) draws the same pixels as Line.
  auto row = [&](long long xa, long long xb, long long yy) { FillSpan(*this, xa, yy, xb, yy, brush); };
  for (long long i = 0; i <= r; ++i) {
    Plot(*this, cx + i, cy + r, pen);
    row(cx - r + 1, cx + r - 1, cy - i);
    if (i != 0) {
      Plot(*this, cx - i, cy + r, pen);
      row(cx - r + 1, cx + r - 1, cy + i);
    }
    if (r != 0) {
      Plot(*this, cx + i, cy - r, pen);
      if (i != 0) Plot(*this, cx - i, cy - r, pen);
    }
    if (i != r) {
      Plot(*this, cx + r, cy + i, pen);
      if (i != 0) Plot(*this, cx + r, cy - i, pen);
      if (r != 0) Plot(*this, cx - r, cy + i, pen);
      if (i != 0 && r != 0) Plot(*this, cx - r, cy - i, pen);
    }
    if (d < 0) {
      d += de;
      de += 2;
      dse += 2;
    } else {
      if (i != r) {
        row(cx - i, cx + i, cy - r + 1);
        if (r != 0) row(cx - i, cx + i, cy + r - 1);
      }
      d += dse;
      de += 2;
      dse += 4;
      --r;
    }
  }
}

void Image32::Rectangle(int x1, int y1, int x2, int y2, RGBA pen, RGBA brush) {
  // Every fill pixel is distinct and every border pixel has the pen colour,
  // so filling clipped spans draws exactly what the pixel-by-pixel loops do.
  const int sx = Sign(static_cast<long long>(x2) - x1);
  const int sy = Sign(static_cast<long long>(y2) - y1);
  if (sx != 0 && sy != 0) FillSpan(*this, x1 + static_cast<long long>(sx), y1 + static_cast<long long>(sy), x2, y2, brush);
  FillSpan(*this, x1, y1, x2, y1, pen);
  FillSpan(*this, x1, y2, x2, y2, pen);
  FillSpan(*this, x1, y1, x1, y2, pen);
  FillSpan(*this, x2, y1, x2, y2, pen);
}

}  // namespace talvon
