#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resources/Image32.h"

namespace talvon {
namespace {

using Points = std::set<std::pair<int, int>>;
constexpr RGBA kPen{255, 0, 0, 255};
constexpr RGBA kBrush{0, 0, 255, 128};
constexpr RGBA kNone{0, 0, 0, 0};

Points Colored(const Image32& image, RGBA color, int origin = 0) {
  Points points;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetPixel(x, y) == color) points.emplace(x - origin, y - origin);
  return points;
}

// Drawn on a 21 x 21 image with the origin at its centre.
Points LinePoints(int x1, int y1, int x2, int y2) {
  Image32 image(21, 21);
  image.Line(x1 + 10, y1 + 10, x2 + 10, y2 + 10, kPen);
  return Colored(image, kPen, 10);
}

TEST(ImageLine, DrawsTheStepsOfItsAlgorithm) {
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  };
  const Case cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 0}, {0, 0}}},
      {3, 3, 3, 3, {{3, 3}}},
      {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {2, 0, -1, 0, {{2, 0}, {1, 0}, {0, 0}, {-1, 0}}},
      // Steep, stepping left: the error term starts at half of nx = 3.
      {2, 0, 0, 5, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinePoints(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

// The algorithm step by step with every pixel plotted; the drawing code
// skips what is off the image and must still draw the same pixels.
void NaiveLine(Image32& image, long long x1, long long y1, long long x2, long long y2, RGBA color) {
  auto sign = [](long long v) { return (v > 0) - (v < 0); };
  const long long nx = std::llabs(x2 - x1) + 1, ny = std::llabs(y2 - y1) + 1;
  const int sx = sign(x2 - x1), sy = sign(y2 - y1);
  long long x = x1, y = y1;
  auto plot = [&] {
    if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()) image.SetPixel(int(x), int(y), color);
  };
  if (nx >= ny) {
    for (long long e = ny / 2, i = 0; i < nx; ++i, x += sx) {
      plot();
      if ((e += ny) >= nx) e -= nx, y += sy;
    }
  } else {
    for (long long e = nx / 2, i = 0; i < ny; ++i, y += sy) {
      plot();
      if ((e += nx) >= ny) e -= ny, x += sx;
    }
  }
}

TEST(ImageLine, ClippedLinesMatchThePlainAlgorithm) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-60, 90);
  for (int i = 0; i < 3000; ++i) {
    const int x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
    Image32 drawn(31, 23), naive(31, 23);
    drawn.Line(x1, y1, x2, y2, kPen);
    NaiveLine(naive, x1, y1, x2, y2, kPen);
    ASSERT_EQ(Colored(drawn, kPen), Colored(naive, kPen)) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

TEST(ImageLine, ExtremeCoordinatesAreClippedQuickly) {
  Image32 image(8, 8);
  image.Line(INT32_MIN, 3, INT32_MAX, 3, kPen);
  EXPECT_EQ(Colored(image, kPen).size(), 8u);
  Image32 diagonal(8, 8);
  diagonal.Line(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kPen);
  Points expected;
  for (int i = 0; i < 8; ++i) expected.emplace(i, i);
  EXPECT_EQ(Colored(diagonal, kPen), expected);
  // A slope whose error term matters, starting far off the image.
  Image32 far(40, 30), naive(40, 30);
  far.Line(-1000003, -700001, 1000000, 700000, kPen);
  NaiveLine(naive, -1000003, -700001, 1000000, 700000, kPen);
  EXPECT_FALSE(Colored(naive, kPen).empty());
  EXPECT_EQ(Colored(far, kPen), Colored(naive, kPen));
}

// Long lines through (or past) the image from far outside, in every
// direction: both ends are cut analytically and must keep the walk's pixels.
TEST(ImageLine, FarLinesMatchThePlainAlgorithm) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> near(-8, 48), reach(1000, 300000);
  std::uniform_real_distribution<double> angle(0, 6.2832);
  for (int i = 0; i < 100; ++i) {
    const double a = angle(random);
    const int cx = near(random), cy = near(random), t1 = reach(random), t2 = reach(random);
    const int x1 = cx - int(t1 * std::cos(a)), y1 = cy - int(t1 * std::sin(a));
    const int x2 = cx + int(t2 * std::cos(a)), y2 = cy + int(t2 * std::sin(a));
    Image32 drawn(40, 30), naive(40, 30);
    drawn.Line(x1, y1, x2, y2, kPen);
    NaiveLine(naive, x1, y1, x2, y2, kPen);
    ASSERT_EQ(Colored(drawn, kPen), Colored(naive, kPen)) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

// Lines across the whole int range step once, in their middle, as
// (-8, 0)-(7, 1) does at x = 0 and (7, 1)-(-8, 0) at x = -1; lines beside
// the image draw nothing.
TEST(ImageLine, LinesAcrossTheIntRangeStepInTheirMiddle) {
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  };
  const Case cases[] = {
      {INT32_MIN, 0, INT32_MAX, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {INT32_MAX, 1, INT32_MIN, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {0, INT32_MIN, 1, INT32_MAX, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {INT32_MIN, -5, INT32_MAX, -4, {}},
      {INT32_MIN, 4, INT32_MAX, INT32_MAX, {}},
      {-1, INT32_MIN, -1, INT32_MAX, {}},
  };
  for (const Case& c : cases) {
    Image32 image(4, 4);
    image.Line(c.x1, c.y1, c.x2, c.y2, kPen);
    EXPECT_EQ(Colored(image, kPen), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(ImageCircle, RadiusZeroDrawsTheBrushOverThePenAtTheCentre) {
  Image32 image(5, 5);
  image.Circle(2, 2, 0, kPen, kBrush);
  EXPECT_EQ(Colored(image, kBrush), (Points{{1, 2}, {2, 2}, {3, 2}}));
  EXPECT_EQ(Colored(image, kPen), Points{});
}

TEST(ImageCircle, SmallRadiiAndNegativeRadius) {
  struct Case {
    int radius;
    Points pen, brush;
  };
  const Case cases[] = {
      // R = 1: four pen pixels round one brush pixel (the loop ends after i = 0).
      {1, {{0, 1}, {0, -1}, {1, 0}, {-1, 0}}, {{0, 0}}},
      {-1, {{0, 1}, {0, -1}, {1, 0}, {-1, 0}}, {{0, 0}}},
      {2,
       {{0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {2, -1}, {-2, 1}, {-2, -1}},
       {{-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, -1}, {0, -1}, {1, -1}}},
  };
  for (const Case& c : cases) {
    Image32 image(21, 21);
    image.Circle(10, 10, c.radius, kPen, kBrush);
    EXPECT_EQ(Colored(image, kPen, 10), c.pen) << c.radius;
    EXPECT_EQ(Colored(image, kBrush, 10), c.brush) << c.radius;
    EXPECT_EQ(Colored(image, kNone, 10).size(), 21u * 21 - c.pen.size() - c.brush.size());
  }
}

// The image as rows of text: 'o' pen, '#' brush, '.' untouched.
std::vector<std::string> Picture(const Image32& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.GetHeight(); ++y) {
    std::string row;
    for (int x = 0; x < image.GetWidth(); ++x) {
      const RGBA c = image.GetPixel(x, y);
      row += c == kPen ? 'o' : c == kBrush ? '#' : c == kNone ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Pictures worked out step by step from the midpoint algorithm, outside this
// code: radii whose decision term changes sign at different steps (11 shows
// an error in any of its starting values or increments), and a circle cut by
// the image's left edge, and one by its right and bottom edges.
TEST(ImageCircle, DrawsTheStepsOfItsAlgorithm) {
  struct Case {
    int x, y, radius;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {3, 3, 3, {"..ooo..", ".o###o.", "o#####o", "o#####o", "o#####o", ".o###o.", "..ooo.."}},
      {4,
       4,
       -4,
       {"...ooo...", ".o#####o.", ".o#####o.", "o#######o", "o#######o", "o#######o", ".o#####o.", ".o#####o.",
        "...ooo..."}},
      {5,
       5,
       5,
       {"...ooooo...", "..o#####o..", ".o#######o.", "o#########o", "o#########o", "o#########o", "o#########o",
        "o#########o", ".o#######o.", "..o#####o..", "...ooooo..."}},
      {11, 11, 11, {"........ooooooo........", "......oo#######oo......", ".....o###########o.....",
                    "...o###############o...", "...o###############o...", "..o#################o..",
                    ".o###################o.", ".o###################o.", "o#####################o",
                    "o#####################o", "o#####################o", "o#####################o",
                    "o#####################o", "o#####################o", "o#####################o",
                    ".o###################o.", ".o###################o.", "..o#################o..",
                    "...o###############o...", "...o###############o...", ".....o###########o.....",
                    "......oo#######oo......", "........ooooooo........"}},
      {-2, 2, 5, {"###o....", "###o....", "###o....", "###o....", "###o....", "##o....."}},
      {6, 5, 4, {"......", ".....o", "...o##", "...o##", "..o###"}},
  };
  for (const Case& c : cases) {
    Image32 image(static_cast<int>(c.picture[0].size()), static_cast<int>(c.picture.size()));
    image.Circle(c.x, c.y, c.radius, kPen, kBrush);
    EXPECT_EQ(Picture(image), c.picture) << c.x << "," << c.y << " r " << c.radius;
  }
}

TEST(ImageCircle, LargeCircleIsSymmetricAndFilled) {
  Image32 image(41, 41);
  image.Circle(20, 20, 15, kPen, kBrush);
  for (int y = 0; y < 41; ++y) {
    for (int x = 0; x < 41; ++x) {
      const RGBA c = image.GetPixel(x, y);
      EXPECT_EQ(c, image.GetPixel(40 - x, y));
      EXPECT_EQ(c, image.GetPixel(x, 40 - y));
    }
  }
  // Every row of the disc below the top and above the bottom pen caps is pen,
  // then brush, then pen: nothing left unfilled inside.
  for (int y = 6; y <= 34; ++y) {
    int x = 0;
    while (image.GetPixel(x, y) == kNone) ++x;
    EXPECT_EQ(image.GetPixel(x, y), kPen);
    while (image.GetPixel(x, y) == kPen) ++x;
    while (image.GetPixel(x, y) == kBrush) ++x;
    EXPECT_EQ(image.GetPixel(x, y), kPen) << y;
  }
  EXPECT_EQ(image.GetPixel(20, 5), kPen);
  EXPECT_EQ(image.GetPixel(20, 4), kNone);
}

TEST(ImageCircle, ClippedAtTheEdges) {
  Image32 image(4, 4);
  image.Circle(0, 0, 3, kPen, kBrush);
  image.Circle(INT32_MAX, INT32_MIN, 5, kPen, kBrush);
  EXPECT_EQ(image.GetPixel(0, 0), kBrush);
  EXPECT_EQ(image.GetPixel(3, 0), kPen);
  EXPECT_EQ(image.GetPixel(0, 3), kPen);
}

// The midpoint walk step by step with every pixel plotted (clipped by
// SetPixel); the drawing code jumps over the steps that draw nothing on the
// image and must still draw the same pixels.
void NaiveCircle(Image32& image, long long cx, long long cy, long long radius, RGBA pen, RGBA brush) {
  auto plot = [&](long long x, long long y, RGBA color) {
    if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()) image.SetPixel(int(x), int(y), color);
  };
  auto row = [&](long long xa, long long xb, long long y) {  // only the columns of the image, for speed
    const long long last = std::min<long long>(std::max(xa, xb), image.GetWidth() - 1);
    for (long long x = std::max(std::min(xa, xb), 0LL); x <= last; ++x) plot(x, y, brush);
  };
  long long r = std::llabs(radius), d = 1 - r, de = 3, dse = 5 - 2 * r;
  for (long long i = 0; i <= r; ++i) {
    plot(cx + i, cy + r, pen);
    row(cx - r + 1, cx + r - 1, cy - i);
    if (i != 0) plot(cx - i, cy + r, pen), row(cx - r + 1, cx + r - 1, cy + i);
    if (r != 0) plot(cx + i, cy - r, pen);
    if (r != 0 && i != 0) plot(cx - i, cy - r, pen);
    if (i != r) {
      plot(cx + r, cy + i, pen);
      if (i != 0) plot(cx + r, cy - i, pen);
      if (r != 0) plot(cx - r, cy + i, pen);
      if (i != 0 && r != 0) plot(cx - r, cy - i, pen);
    }
    if (d < 0) {
      d += de, de += 2, dse += 2;
    } else {
      if (i != r) row(cx - i, cx + i, cy - r + 1);
      if (i != r && r != 0) row(cx - i, cx + i, cy + r - 1);
      d += dse, de += 2, dse += 4, --r;
    }
  }
}

// Small images anywhere on and around circles small and large: at the top,
// the sides, the diagonals, inside and outside.
TEST(ImageCircle, ClippedCirclesMatchThePlainAlgorithm) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> size(1, 40), small_radius(0, 60), large_radius(1000, 100000);
  std::uniform_real_distribution<double> angle(0, 6.2832), reach(0.9, 1.1);
  for (int n = 0; n < 600; ++n) {
    const bool large = n % 3 == 0;
    const long long radius = large ? large_radius(random) : small_radius(random) * (n % 2 ? 1 : -1);
    // The centre as seen from the image: the image lies about on the circle.
    const double a = angle(random), along = std::llabs(radius) * reach(random) + (large ? 0 : 20);
    const long long cx = std::llround(10 - along * std::cos(a)), cy = std::llround(10 - along * std::sin(a));
    Image32 drawn(size(random), size(random)), naive(drawn.GetWidth(), drawn.GetHeight());
    drawn.Circle(int(cx), int(cy), int(radius), kPen, kBrush);
    NaiveCircle(naive, cx, cy, radius, kPen, kBrush);
    ASSERT_EQ(Picture(drawn), Picture(naive)) << cx << "," << cy << " r " << radius;
  }
}

// Radii up to 2^31 on a 4 x 4 image: what the four pixel rows show where the
// image lies inside, on the top or left edge, or outside of the circle.
TEST(ImageCircle, ExtremeRadiiDrawOnlyWhatTheImageShows) {
  struct Case {
    int x, y, radius;
    std::vector<std::string> picture;
  };
  const std::vector<std::string> brush(4, "####"), empty(4, "....");
  const Case cases[] = {
      {0, 0, INT32_MAX, brush},
      {0, 0, INT32_MIN, brush},
      {1, INT32_MAX, INT32_MAX, {"oooo", "####", "####", "####"}},
      {1, INT32_MAX, INT32_MIN, brush},  // the top row is one above the image
      {INT32_MAX, 1, INT32_MAX, {"o###", "o###", "o###", "o###"}},
      {INT32_MIN, INT32_MIN, INT32_MAX, empty},
      {INT32_MAX, INT32_MAX, 100, empty},
      {-2000000000, 1, 1999999999, empty},
  };
  for (const Case& c : cases) {
    Image32 image(4, 4);
    image.Circle(c.x, c.y, c.radius, kPen, kBrush);
    EXPECT_EQ(Picture(image), c.picture) << c.x << "," << c.y << " r " << c.radius;
  }
}

TEST(ImageRectangle, PenBorderBrushInside) {
  struct Case {
    int x1, y1, x2, y2;
    Points pen, brush;
  };
  const Case cases[] = {
      {2, 2, 2, 2, {{2, 2}}, {}},
      {1, 1, 3, 1, {{1, 1}, {2, 1}, {3, 1}}, {}},
      {3, 3, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}, {{2, 2}}},
      {0, 0, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}, {{1, 1}, {2, 1}}},
      {-2, 1, 1, 1, {{0, 1}, {1, 1}}, {}},
  };
  for (const Case& c : cases) {
    Image32 image(5, 5);
    image.Rectangle(c.x1, c.y1, c.x2, c.y2, kPen, kBrush);
    EXPECT_EQ(Colored(image, kPen), c.pen) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(Colored(image, kBrush), c.brush) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(ImageRectangle, MatchesThePlainAlgorithm) {
  std::mt19937 random(13);
  std::uniform_int_distribution<int> coordinate(-8, 16);
  for (int i = 0; i < 2000; ++i) {
    const int x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
    Image32 drawn(9, 7), naive(9, 7);
    drawn.Rectangle(x1, y1, x2, y2, kPen, kBrush);
    const int nx = std::abs(x2 - x1) + 1, ny = std::abs(y2 - y1) + 1;
    const int sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
    auto set = [&](int x, int y, RGBA color) { NaiveLine(naive, x, y, x, y, color); };
    for (int row = 0, y = y1 + sy; row < ny - 1; ++row, y += sy)
      for (int column = 0, x = x1 + sx; column < nx - 1; ++column, x += sx) set(x, y, kBrush);
    for (int column = 0, x = x1; column < nx; ++column, x += sx) set(x, y1, kPen), set(x, y2, kPen);
    for (int row = 0, y = y1; row < ny; ++row, y += sy) set(x1, y, kPen), set(x2, y, kPen);
    for (RGBA color : {kPen, kBrush}) {
      ASSERT_EQ(Colored(drawn, color), Colored(naive, color)) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
  }
}

TEST(ImageRectangle, HugeRectangleCoversTheImageWithBrush) {
  Image32 image(3, 3);
  image.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kPen, kBrush);
  EXPECT_EQ(Colored(image, kBrush).size(), 9u);
}

}  // namespace
}  // namespace talvon
