// An in-memory image of RGBA pixels, row by row from the top. Tiles, sprite
// frames, glyphs, window-style parts and script surfaces are built on it.
#pragma once

#include <string>
#include <vector>

#include "platform/VideoDriver.h"

namespace talvon {

namespace host {
class GameFiles;
}

class Image32 {
 public:
  Image32() = default;
  Image32(int width, int height);  // every pixel (0, 0, 0, 0)
  Image32(const Image32&) = default;
  Image32& operator=(const Image32&) = default;
  Image32(Image32&&) noexcept = default;
  Image32& operator=(Image32&&) noexcept = default;
  virtual ~Image32() = default;

  // Reads a PNG, PCX or BMP file, chosen by extension; on failure the image
  // keeps what it held.
  bool Load(const host::GameFiles& files, const std::string& path);

  void Resize(int width, int height);  // keeps the top-left overlap, new area opaque black
  void Clear();                        // every pixel opaque black
  void FlipVertical();

  void SetPixel(int x, int y, RGBA color) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) pixels_[static_cast<size_t>(y) * width_ + x] = color;
  }
  void Line(int x1, int y1, int x2, int y2, RGBA color);
  void Circle(int x, int y, int radius, RGBA pen, RGBA brush);
  void Rectangle(int x1, int y1, int x2, int y2, RGBA pen, RGBA brush);

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  bool IsEmpty() const { return pixels_.empty(); }
  RGBA* GetPixels() { return pixels_.data(); }
  const RGBA* GetPixels() const { return pixels_.data(); }
  RGBA GetPixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Takes over a decoded pixel block (readers use this; size is checked by
  // them), then notifies OnResize.
  void Assign(int width, int height, std::vector<RGBA> pixels);

 protected:
  // Called at the end of Resize and Assign (and so of a successful Load) with
  // the old size.
  virtual void OnResize(int old_width, int old_height) {
    (void)old_width;
    (void)old_height;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<RGBA> pixels_;
};

// Loads an image file into a new driver image; null when the load fails.
ImageHandle LoadImageHandle(const VideoDriver& video, const host::GameFiles& files, const std::string& path);

// Largest pixel count a reader accepts, so a hostile header can't make us
// allocate gigabytes: 64 megapixels (256 MiB of RGBA).
constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

}  // namespace talvon
