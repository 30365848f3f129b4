// A picture of floating-point RGBA pixels that the system art is painted on,
// and the few shapes it is painted with. Colours are 0..1 with straight alpha.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace art {

struct Color {
  float r, g, b, a;
};

// From 0..255 components.
Color Rgb(int r, int g, int b, int a = 255);
// a + (b - a) t, component by component.
Color Mix(Color a, Color b, float t);
Color Scaled(Color c, float factor);  // the colour part only, alpha kept

// Is the point (x, y) inside a shape?
using Shape = std::function<bool(float x, float y)>;

class Canvas {
 public:
  Canvas(int width, int height, Color fill = {0, 0, 0, 0});

  int Width() const { return width_; }
  int Height() const { return height_; }
  Color At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, Color c) { pixels_[Index(x, y)] = c; }

  // Paints the colour over the pixel (source over) with coverage 0..1.
  void Paint(int x, int y, Color c, float coverage = 1);
  // Paints the colour over the part of every pixel that the shape covers,
  // sampled 4 x 4 per pixel.
  void PaintShape(const Shape& shape, Color c);

  // The pixels as 8-bit red, green, blue, alpha, row by row.
  std::vector<uint8_t> Bytes() const;

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

  int width_;
  int height_;
  std::vector<Color> pixels_;
};

// How much of the pixel whose top-left corner is (x, y) the shape covers.
float Coverage(const Shape& shape, int x, int y);

// A shape's coverage, pixel by pixel, as a grey picture to paint through.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<float> values;  // 0..1, row by row

  float At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : values[static_cast<size_t>(y) * width + x];
  }
};

// The mask grown by radius pixels in every direction (a round pen).
Mask Dilated(const Mask& mask, int radius);
// The mask softened by three passes of a box of the given radius.
Mask Blurred(const Mask& mask, int radius);

// Paints through the mask placed with its top-left corner at (x, y); the
// colour may depend on the canvas position.
void PaintMask(Canvas& canvas, const Mask& mask, int x, int y, const std::function<Color(int x, int y)>& color);

}  // namespace art
