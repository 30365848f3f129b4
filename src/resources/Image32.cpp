#include "resources/Image32.h"

#include <algorithm>
#include <utility>

namespace talvon {

Image32::Image32(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, RGBA{0, 0, 0, 0}) {
  if (pixels_.empty()) width_ = height_ = 0;
}

void Image32::Assign(int width, int height, std::vector<RGBA> pixels) {
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
}

void Image32::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<RGBA> resized(static_cast<size_t>(width) * height, kOpaqueBlack);
  const int keep_w = std::min(width, width_);
  const int keep_h = std::min(height, height_);
  for (int y = 0; y < keep_h; ++y) {
    std::copy_n(pixels_.begin() + static_cast<size_t>(y) * width_, keep_w,
                resized.begin() + static_cast<size_t>(y) * width);
  }
  const int old_width = width_;
  const int old_height = height_;
  pixels_ = std::move(resized);
  width_ = width;
  height_ = height;
  OnResize(old_width, old_height);
}

void Image32::Clear() { std::fill(pixels_.begin(), pixels_.end(), kOpaqueBlack); }

void Image32::FlipVertical() {
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels_.begin() + static_cast<size_t>(top) * width_,
                     pixels_.begin() + static_cast<size_t>(top + 1) * width_,
                     pixels_.begin() + static_cast<size_t>(bottom) * width_);
  }
}

}  // namespace talvon
