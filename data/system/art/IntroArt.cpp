// The intro picture, 320 x 240: a night sky over mountains and a castle, the
// moon, and Talvon's name in gold.
#include <cmath>
#include <cstdint>

#include "Art.h"
#include "Files.h"
#include "Palette.h"
#include "Text.h"

namespace art {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A small fixed generator, so every build paints the same stars.
class Random {
 public:
  float Next() {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform.
    state_ = state_ * 1664525u + 1013904223u;
    // The upper 24 bits over 2^24 fit a float exactly, so the result is at least 0 and below 1.
    // PaintStars relies on that to keep x in 0..319 and y in 0..149.
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }

 private:
  uint32_t state_ = 20001;
};

// Clamps t to 0..1, then eases it with zero slope at both ends: 0.25 gives 0.0625 * 2.5, about
// 0.16.
float Smooth(float t) {
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return t * t * (3 - 2 * t);
}

void PaintSky(Canvas& canvas) {
  const Color top = Rgb(8, 8, 30), middle = Rgb(42, 28, 92), horizon = Rgb(182, 88, 118);
  for (int y = 0; y < kHeight; ++y) {
    // Both halves use the middle colour at row 120, so no edge shows there. From row 180 down the
    // clamp in Smooth holds the horizon colour.
    const Color c = y < 120 ? Mix(top, middle, Smooth(y / 120.0f)) : Mix(middle, horizon, Smooth((y - 120) / 60.0f));
    for (int x = 0; x < kWidth; ++x) canvas.Set(x, y, c);
  }
}

// Fainter towards the horizon; the brightest few with a small cross of light.
void PaintStars(Canvas& canvas) {
  Random random;
  for (int i = 0; i < 110; ++i) {
    const int x = static_cast<int>(random.Next() * kWidth);
    const int y = static_cast<int>(random.Next() * 150);
    // The last factor is 1 at row 0 and about 0.12 at row 149, so only stars above row 34 can pass
    // the 0.8 needed for a cross.
    const float brightness = (0.25f + 0.75f * random.Next()) * (1 - y / 170.0f);
    const Color star = Rgb(255, 248, 230);
    canvas.Paint(x, y, star, brightness);
    if (brightness > 0.8f) {
      for (int d : {-1, 1}) {
        canvas.Paint(x + d, y, star, brightness * 0.35f);
        canvas.Paint(x, y + d, star, brightness * 0.35f);
      }
    }
  }
}

void PaintMoon(Canvas& canvas) {
  const float cx = 274, cy = 38, r = 15;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // The glow is 0.32 at the rim and falls by a factor of e every 16 pixels, to about 0.12 at d
      // = 31.
      if (d > r) canvas.Paint(x, y, Rgb(255, 226, 190), 0.32f * std::exp(-(d - r) / 16));
    }
  canvas.PaintShape([&](float x, float y) { return std::hypot(x - cx, y - cy) < r; }, Rgb(252, 244, 222));
  // Offset from the moon's centre in x and y, then radius; all four lie wholly within the disc.
  const float craters[][3] = {{-5, -4, 4}, {6, 3, 3}, {-2, 8, 2.5f}, {8, -7, 2}};
  for (const auto& c : craters) {
    canvas.PaintShape([&](float x, float y) { return std::hypot(x - cx - c[0], y - cy - c[1]) < c[2]; },
                      Rgb(226, 214, 196, 150));
  }
}

// A ridge line of summed waves; everything below it takes the colour.
void PaintRidge(Canvas& canvas, float base, const float (&waves)[3][3], Color color) {
  auto ridge = [&](float x) {
    float y = base;
    // A wave is height, radians per pixel and phase. As y grows downwards, subtracting lifts the
    // ridge where the sine is positive. Base 170 with heights 9, 5 and 2 stays within 154..186.
    for (const auto& w : waves) y -= w[0] * std::sin(x * w[1] + w[2]);
    return y;
  };
  canvas.PaintShape([&](float x, float y) { return y > ridge(x); }, color);
}

// Towers with pointed roofs on the near hill, one window lit.
void PaintCastle(Canvas& canvas) {
  const Color dark = Rgb(14, 9, 26);
  // Left, top, width and roof height; a roof of 0 leaves the tower flat.
  const float towers[][4] = {{54, 166, 10, 14}, {68, 176, 22, 0}, {92, 158, 9, 13}, {103, 174, 14, 0}};
  for (const auto& t : towers) {
    const float left = t[0], top = t[1], width = t[2], roof = t[3];
    canvas.PaintShape([&](float x, float y) { return x >= left && x < left + width && y >= top && y < 215; }, dark);
    if (roof <= 0) continue;
    canvas.PaintShape(
        [&](float x, float y) {
          const float half = width / 2 + 1, mid = left + width / 2;
          // The tip is at top - roof, and the eaves overhang the wall by a pixel on each side. The
          // first tower's tip is at y = 152; at y = 159 its roof reaches 3 pixels either side of x
          // = 59.
          return y < top && y > top - roof && std::fabs(x - mid) < half * (y - (top - roof)) / roof;
        },
        dark);
  }
  for (float x = 69; x < 90; x += 4) {  // battlements
    canvas.PaintShape([&](float px, float py) { return px >= x && px < x + 2 && py >= 173 && py < 176; }, dark);
  }
  // Windows of the first and third towers, painted last because the walls would cover them.
  canvas.PaintShape([](float x, float y) { return x >= 57 && x < 59 && y >= 171 && y < 175; }, Rgb(255, 208, 110));
  canvas.PaintShape([](float x, float y) { return x >= 95 && x < 97 && y >= 164 && y < 167; }, Rgb(255, 208, 110));
}

// Centred text whose baseline is at y, painted with a colour of its own at
// each position.
void PaintLine(Canvas& canvas, const TextLine& line, int baseline, const Mask& mask, int grown,
               const std::function<Color(int, int)>& color) {
  // Centres the plain line, then steps back by the margin the mask gained on each side. A grown
  // that differs from that margin would shift the layer against the letters.
  const int x = (kWidth - line.mask.width) / 2 - grown;
  PaintMask(canvas, mask, x, baseline - line.baseline - grown, color);
}

bool PaintTitle(Canvas& canvas, const std::string& serif, const std::string& sans) {
  TextLine title, tagline, hint;
  // All three lines are rendered before any is painted, so a font failure leaves the canvas as it
  // was.
  if (!RenderText(serif, 60, "Talvon", title) || !RenderText(serif, 13, "a role-playing game engine", tagline) ||
      !RenderText(sans, 10, "press any key", hint)) {
    return false;
  }
  constexpr int kTitleBase = 104;
  const int top = kTitleBase - title.baseline;
  PaintLine(canvas, title, kTitleBase, Blurred(title.mask, 6), 18, [](int, int) { return Rgb(255, 190, 110, 150); });
  PaintLine(canvas, title, kTitleBase + 3, Blurred(Dilated(title.mask, 2), 1), 5,
            [](int, int) { return Rgb(0, 0, 0, 190); });
  PaintLine(canvas, title, kTitleBase, Dilated(title.mask, 2), 2, [](int, int) { return kOutline; });
  PaintLine(canvas, title, kTitleBase, title.mask, 0, [&](int, int y) {
    const float t = static_cast<float>(y - top) / title.mask.height;
    // Both branches meet at kGold when t = 0.45, so the gradient has no step.
    return t < 0.45f ? Mix(kGoldLight, kGold, t / 0.45f) : Mix(kGold, kBronze, (t - 0.45f) / 0.55f);
  });
  PaintLine(canvas, tagline, 128, Dilated(tagline.mask, 1), 1, [](int, int) { return Rgb(14, 8, 30, 200); });
  PaintLine(canvas, tagline, 128, tagline.mask, 0, [](int, int) { return Rgb(236, 222, 255); });
  PaintLine(canvas, hint, 228, hint.mask, 0, [](int, int) { return Rgb(200, 188, 230, 220); });
  return true;
}

}  // namespace

// Paints from back to front, each layer covering the ones before it, so the order of calls
// matters. If the text fails, nothing is written.
bool MakeIntroImage(const std::string& path, const std::string& serif_font, const std::string& sans_font) {
  Canvas canvas(kWidth, kHeight);
  PaintSky(canvas);
  PaintStars(canvas);
  PaintMoon(canvas);
  const float far[3][3] = {{9, 0.031f, 0.6f}, {5, 0.083f, 2.1f}, {2, 0.21f, 0.3f}};
  PaintRidge(canvas, 170, far, Rgb(58, 38, 92));
  const float middle[3][3] = {{7, 0.022f, 2.8f}, {4, 0.061f, 0.9f}, {1.5f, 0.19f, 1.7f}};
  PaintRidge(canvas, 190, middle, Rgb(34, 22, 58));
  PaintCastle(canvas);
  const float near[3][3] = {{6, 0.017f, 4.0f}, {3, 0.047f, 1.2f}, {1, 0.15f, 0.4f}};
  PaintRidge(canvas, 210, near, Rgb(14, 9, 26));
  if (!PaintTitle(canvas, serif_font, sans_font)) return false;
  return WritePng(path, canvas);
}

}  // namespace art
