// The drawing primitives of Image32: lines, filled circles and rectangles.
// They write through a clipped plot, so coordinates far outside the image
// (from scripts) are fine; the loops skip the part that can't be visible
// without changing which pixels are drawn.
#include <algorithm>
#include <cmath>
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

// ceil(a / b) for b > 0.
__int128 CeilDiv(__int128 a, __int128 b) { return a / b + (a % b > 0); }

// The stepping of Line along its longer ("major") axis: `count` steps with
// the error term starting at minor_count / 2. After k steps the error term
// is (start + k * minor_count) mod count and the minor coordinate has moved
// (start + k * minor_count) / count times, so the walk can begin at the first
// step that lies inside the image and end after the last: both coordinates
// move monotonically, and each keeps inside for a range of steps.
struct Walk {
  long long major, minor;  // start point
  int major_step, minor_step;
  long long count, minor_count;
  long long major_extent, minor_extent;  // the image's size along each axis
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
  // The minor coordinate stays inside while it has moved between `low` and
  // `high` times (a line with no minor movement counts as moving forward).
  const long long start = w.minor_count / 2;
  const long long low = w.minor_step < 0 ? w.minor - (w.minor_extent - 1) : -w.minor;
  const long long high = w.minor_step < 0 ? w.minor : w.minor_extent - 1 - w.minor;
  const __int128 minor_first = CeilDiv(static_cast<__int128>(low) * w.count - start, w.minor_count);
  const __int128 minor_last = CeilDiv(static_cast<__int128>(high + 1) * w.count - start, w.minor_count);
  if (minor_first >= last || minor_last <= first) return;
  first = static_cast<long long>(std::max<__int128>(first, minor_first));
  last = static_cast<long long>(std::min<__int128>(last, minor_last));
  const __int128 travelled = static_cast<__int128>(start) + static_cast<__int128>(first) * w.minor_count;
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

// floor(sqrt(v)) for v >= 0, exact: the estimate is corrected both ways.
long long FloorSqrt(__int128 v) {
  if (v <= 0) return 0;
  long long root = static_cast<long long>(std::sqrt(static_cast<long double>(v)));
  while (static_cast<__int128>(root) * root > v) --root;
  while (static_cast<__int128>(root + 1) * (root + 1) <= v) ++root;
  return root;
}

// The steps i >= 0 for which centre + i or centre - i lies in [0, size): the
// rows (or columns) of an image that a step of a circle's walk can reach.
class AxisSteps {
 public:
  AxisSteps(long long centre, long long size) : first_{-centre, centre - size + 1}, last_{size - 1 - centre, centre} {}

  bool Contains(long long i) const { return (first_[0] <= i && i <= last_[0]) || (first_[1] <= i && i <= last_[1]); }
  // The first step after i in the set; `none` when there is no such step.
  long long NextAfter(long long i, long long none) const {
    long long next = none;
    for (int k = 0; k < 2; ++k) {
      if (last_[k] > i) next = std::min(next, std::max(first_[k], i + 1));
    }
    return next;
  }
  // The last step at or before i in the set; negative when there is none.
  long long LastUpTo(long long i) const {
    long long last = -1;
    for (int k = 0; k < 2; ++k) {
      if (first_[k] <= i) last = std::max(last, std::min(last_[k], i));
    }
    return last;
  }

 private:
  long long first_[2], last_[2];
};

// The midpoint walk of Circle over one eighth of the circle, from the top
// (step 0, height R) while the step is at most the height. The height at
// step i is the largest y with (i, y - 1/2) inside the circle, so it has a
// closed form, and so has the last step at any height: the walk can jump
// over the steps that draw nothing on the image, and a circle of radius
// 2^31 on a small image costs a few steps per row and column of the image.
class CircleWalk {
 public:
  CircleWalk(long long cx, long long cy, long long radius, int width, int height)
      : cx(cx), cy(cy), radius(radius), columns_(cx, width), rows_(cy, height) {}

  // The height at step i; less than i once the walk is over.
  long long HeightAt(long long i) const {
    if (i == 0) return radius;  // the formula needs a radius of at least 1
    const __int128 s = 4 * (static_cast<__int128>(radius) * radius - static_cast<__int128>(i) * i);
    return s > 0 ? (FloorSqrt(s - 1) + 1) / 2 : -1;
  }
  // Whether the step after step i (at height y) is one row lower: the
  // decision term of the incremental walk is not negative.
  bool StepsIn(long long i, long long y) const {
    const __int128 i1 = i + 1, y1 = y, r = radius;
    return i1 * i1 + y1 * y1 - y1 - r * r >= 0;
  }
  // Whether step i at height y can draw on the image: rows cy ± i, columns
  // cx ± i, or, before the walk steps in, rows cy ± (y - 1).
  bool Touches(long long i, long long y) const {
    return rows_.Contains(i) || columns_.Contains(i) || (rows_.Contains(y - 1) && StepsIn(i, y));
  }
  // The first step after step i (at height y) that can draw on the image;
  // past the end of the walk when none can.
  long long NextTouching(long long i, long long y) const {
    const long long none = radius + 1;
    long long next = std::min(rows_.NextAfter(i, none), columns_.NextAfter(i, none));
    const long long below = rows_.LastUpTo(y - 1);  // the next height v <= y with row cy ± (v - 1) on the image
    if (below >= 0) {
      const long long step = LastStepAtLeast(below + 1);
      if (step > i) next = std::min(next, step);
    }
    return next;
  }

  const long long cx, cy, radius;

 private:
  // The last step whose height is at least v, for 1 <= v <= radius.
  long long LastStepAtLeast(long long v) const {
    const __int128 odd = 2 * v - 1;
    return FloorSqrt((4 * static_cast<__int128>(radius) * radius - odd * odd - 1) / 4);
  }

  AxisSteps columns_, rows_;
};

// What step i of the walk at height r draws: its eight pen points, the brush
// rows through the middle at cy ± i and, when the walk steps in, the brush
// rows at cy ± (r - 1). The brush lines are horizontal: a clipped span
// between their ends (in either order) draws the same pixels as Line.
void DrawCircleStep(Image32& image, const CircleWalk& walk, long long i, long long r, bool steps_in, RGBA pen,
                    RGBA brush) {
  const long long cx = walk.cx, cy = walk.cy;
  auto row = [&](long long xa, long long xb, long long yy) { FillSpan(image, xa, yy, xb, yy, brush); };
  Plot(image, cx + i, cy + r, pen);
  row(cx - r + 1, cx + r - 1, cy - i);
  if (i != 0) {
    Plot(image, cx - i, cy + r, pen);
    row(cx - r + 1, cx + r - 1, cy + i);
  }
  if (r != 0) {
    Plot(image, cx + i, cy - r, pen);
    if (i != 0) Plot(image, cx - i, cy - r, pen);
  }
  if (i != r) {
    Plot(image, cx + r, cy + i, pen);
    if (i != 0) Plot(image, cx + r, cy - i, pen);
    if (r != 0) Plot(image, cx - r, cy + i, pen);
    if (i != 0 && r != 0) Plot(image, cx - r, cy - i, pen);
  }
  if (steps_in && i != r) {
    row(cx - i, cx + i, cy - r + 1);
    if (r != 0) row(cx - i, cx + i, cy + r - 1);
  }
}

}  // namespace

void Image32::Line(int x1, int y1, int x2, int y2, RGBA color) {
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  const long long nx = std::llabs(dx) + 1;
  const long long ny = std::llabs(dy) + 1;
  if (nx >= ny) {
    Trace(Walk{x1, y1, Sign(dx), Sign(dy), nx, ny, width_, height_},
          [&](long long x, long long y) { Plot(*this, x, y, color); });
  } else {
    Trace(Walk{y1, x1, Sign(dy), Sign(dx), ny, nx, height_, width_},
          [&](long long y, long long x) { Plot(*this, x, y, color); });
  }
}

void Image32::Circle(int x, int y, int radius, RGBA pen, RGBA brush) {
  const CircleWalk walk(x, y, std::llabs(static_cast<long long>(radius)), width_, height_);
  for (long long i = 0, r = walk.radius; i <= r;) {
    if (!walk.Touches(i, r)) {
      i = walk.NextTouching(i, r);
      r = walk.HeightAt(i);
      continue;
    }
    const bool steps_in = walk.StepsIn(i, r);
    DrawCircleStep(*this, walk, i, r, steps_in, pen, brush);
    if (steps_in) --r;
    ++i;
  }
}

void Image32::Rectangle(int x1, int y1, int x2, int y2, RGBA pen, RGBA brush) {
  // Every fill pixel is distinct and every border pixel has the pen colour,
  // so filling clipped spans draws exactly what the pixel-by-pixel loops do.
  const int sx = Sign(static_cast<long long>(x2) - x1);
  const int sy = Sign(static_cast<long long>(y2) - y1);
  if (sx != 0 && sy != 0)
    FillSpan(*this, x1 + static_cast<long long>(sx), y1 + static_cast<long long>(sy), x2, y2, brush);
  FillSpan(*this, x1, y1, x2, y1, pen);
  FillSpan(*this, x1, y2, x2, y2, pen);
  FillSpan(*this, x1, y1, x1, y2, pen);
  FillSpan(*this, x2, y1, x2, y2, pen);
}

}  // namespace talvon
