/*
 * Paints anti-aliased shapes and masks onto floating-point pixels. A shape is only a yes-or-no
 * test of a point; sampling turns it into a coverage, which scales the alpha of the colour blended
 * in. Masks hold such coverages ready made, can be grown or softened into larger masks, and reach
 * the canvas through the same blend.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

Color Rgb(int r, int g, int b, int a) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

Color Mix(Color a, Color b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Scaled(Color c, float factor) {
  return Color{std::min(c.r * factor, 1.0f), std::min(c.g * factor, 1.0f), std::min(c.b * factor, 1.0f), c.a};
}

Canvas::Canvas(int width, int height, Color fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::Paint(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  // Leaving here also keeps out above zero for the division below.
  if (a <= 0) return;
  Color& d = pixels_[Index(x, y)];
  const float out = a + d.a * (1 - a);
  // Straight alpha needs the weighted sum divided by the resulting alpha. Over a fully transparent
  // pixel the old colour has weight 0, so the new one arrives unchanged; opaque white at coverage
  // 0.5 over opaque black gives 0.5 grey with alpha 1.
  auto blend = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / out; };
  d = Color{blend(c.r, d.r), blend(c.g, d.g), blend(c.b, d.b), out};
}

void Canvas::PaintShape(const Shape& shape, Color c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Paint(x, y, c, Coverage(shape, x, y));
}

std::vector<uint8_t> Canvas::Bytes() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(pixels_.size() * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (const Color& c : pixels_) {
    bytes.push_back(byte(c.r));
    bytes.push_back(byte(c.g));
    bytes.push_back(byte(c.b));
    bytes.push_back(byte(c.a));
  }
  return bytes;
}

float Coverage(const Shape& shape, int x, int y) {
  constexpr int kSamples = 4;
  int inside = 0;
  // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875. A shape over the
  // left half of the pixel catches 8 of 16, giving 0.5.
  for (int sy = 0; sy < kSamples; ++sy)
    for (int sx = 0; sx < kSamples; ++sx) inside += shape(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
  return static_cast<float>(inside) / (kSamples * kSamples);
}

Mask Dilated(const Mask& mask, int radius) {
  Mask out{mask.width + 2 * radius, mask.height + 2 * radius, {}};
  out.values.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      float best = 0;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          // The extra half pixel softens the pen's rim. With radius 1 the centre counts fully, a
          // side neighbour 0.5 and a diagonal one about 0.09.
          const float reach = radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy));
          if (reach <= 0) continue;
          best = std::max(best, mask.At(x - radius + dx, y - radius + dy) * std::min(reach, 1.0f));
        }
      out.values[static_cast<size_t>(y) * out.width + x] = best;
    }
  return out;
}

Mask Blurred(const Mask& mask, int radius) {
  // Each of the three passes spreads the mask by radius on every side, so the margin is 3 * radius
  // all round. To stay in register with the original, the result must be painted 3 * radius
  // further left and up.
  Mask out{mask.width + 6 * radius, mask.height + 6 * radius, {}};
  out.values.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      out.values[static_cast<size_t>(y + 3 * radius) * out.width + x + 3 * radius] = mask.At(x, y);
  const float span = 2.0f * radius + 1;
  for (int pass = 0; pass < 3; ++pass) {
    for (bool across : {true, false}) {
      // The sums must read values from before this pass, hence the copy. With radius 1, a lone 1
      // becomes three values of 1/3 along the row, then a 3 x 3 block of 1/9 after the column
      // pass.
      const Mask in = out;
      for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
          float sum = 0;
          for (int k = -radius; k <= radius; ++k) sum += across ? in.At(x + k, y) : in.At(x, y + k);
          out.values[static_cast<size_t>(y) * out.width + x] = sum / span;
        }
    }
  }
  return out;
}

void PaintMask(Canvas& canvas, const Mask& mask, int x, int y, const std::function<Color(int x, int y)>& color) {
  for (int my = 0; my < mask.height; ++my)
    for (int mx = 0; mx < mask.width; ++mx) {
      const float coverage = mask.At(mx, my);
      if (coverage > 0) canvas.Paint(x + mx, y + my, color(x + mx, y + my), coverage);
    }
}

}  // namespace art
