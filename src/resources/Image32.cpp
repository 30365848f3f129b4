/*
 * Keeps a picture as one row-by-row buffer of RGBA pixels and fills it from PNG, PCX or BMP files.
 * Load picks a reader by the path's ending, reads the file within that format's size limit and
 * passes the bytes on to be decoded. Assign and Resize put the new size and pixels in place before
 * they call OnResize with the old size. LoadImageHandle goes through a temporary picture to get a
 * driver image.
 */
#include "resources/Image32.h"

#include <algorithm>
#include <utility>

#include "platform/VideoDriver.h"
#include "platform/host/ByteReader.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"
#include "resources/ImageReaders.h"

namespace talvon {

namespace {

struct ImageFormat {
  bool (*read)(const uint8_t* data, size_t size, Image32& image);
  uint64_t max_file_bytes;
};

// The ending alone decides, not the file's contents; a null reader makes Load fail before it reads
// anything.
ImageFormat FormatForPath(const std::string& path) {
  if (host::EndsWithIgnoringCase(path, ".png")) return {ReadPng, kMaxPngFileBytes};
  if (host::EndsWithIgnoringCase(path, ".pcx")) return {ReadPcx, kMaxPcxFileBytes};
  if (host::EndsWithIgnoringCase(path, ".bmp") || host::EndsWithIgnoringCase(path, ".dib"))
    return {ReadBmp, kMaxBmpFileBytes};
  return {nullptr, 0};
}

}  // namespace

// Negative sizes count as 0, and a picture without area becomes 0 x 0, so 5 x 0 keeps no width.
// New pixels are transparent, whereas Resize and Clear fill with opaque black.
Image32::Image32(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, RGBA{0, 0, 0, 0}) {
  if (pixels_.empty()) width_ = height_ = 0;
}

// Every change of size notifies OnResize, so that data kept in step with the
// picture (a tile's obstruction map) follows a load as well as a Resize.
void Image32::Assign(int width, int height, std::vector<RGBA> pixels) {
  const int old_width = width_;
  const int old_height = height_;
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  OnResize(old_width, old_height);
}

void Image32::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<RGBA> resized(static_cast<size_t>(width) * height, kOpaqueBlack);
  const int keep_w = std::min(width, width_);
  const int keep_h = std::min(height, height_);
  // Rows are copied while width_ is still the old stride: from 4 x 3 to 6 x 2, row 1 moves from
  // index 4 to index 6.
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
  // With 5 rows, 0 swaps with 4 and 1 with 3; row 2 stays.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels_.begin() + static_cast<size_t>(top) * width_,
                     pixels_.begin() + static_cast<size_t>(top + 1) * width_,
                     pixels_.begin() + static_cast<size_t>(bottom) * width_);
  }
}

bool Image32::Load(const host::GameFiles& files, const std::string& path) {
  const ImageFormat format = FormatForPath(path);
  std::vector<uint8_t> data;
  // The readers assign only on success, so a failure leaves the image as it was.
  return format.read && files.ReadWholeFile(path, data, format.max_file_bytes) &&
         format.read(data.data(), data.size(), *this);
}

ImageHandle LoadImageHandle(const VideoDriver& video, const host::GameFiles& files, const std::string& path) {
  Image32 image;
  if (!image.Load(files, path)) return nullptr;
  return video.CreateImage(image.GetWidth(), image.GetHeight(), image.GetPixels());
}

}  // namespace talvon
