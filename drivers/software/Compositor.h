// The drawing core of the video drivers: a frame of 32-bit RGBA pixels in
// memory, images kept beside it, and every drawing operation exactly clipped.
// No SDL here; the software driver presents the frame, the recording driver
// only keeps it.
//
// Blending (BlitImage, DirectBlit mode 2, ApplyColorMask), per colour channel,
// with a the source's alpha:
//   out = (src * a + dst * (255 - a) + 127) / 255      (integer division)
// i.e. the exact blend rounded to nearest; alpha 255 gives src, 0 gives dst.
// The frame stays opaque: every pixel written to it has alpha 255.
//
// Sizes: images and the frame have 0 .. kMaxDimension pixels a side and at
// most kMaxPixels pixels (so width * height * 4 never overflows); the frame
// needs at least 1 x 1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon {

constexpr int kMaxDimension = 1 << 15;
constexpr long long kMaxPixels = 1LL << 26;

// A run of pixels in one image row that is not fully transparent.
struct ImageSpan {
  int32_t start;   // first column
  int32_t length;  // in pixels
  bool opaque;     // every pixel alpha 255: copied; else blended
};

// Two pixels of a small image, ready to blend: per channel, lanes holds
// src * a + 127 and weights 255 - a (alpha lanes 255 * 255 + 127 and 0, so
// the frame stays opaque); out = (lanes + dst * weights) / 255, rounded
// down, is the formula at the top of this file.
constexpr int kGroupPixels = 2;
struct alignas(16) BlendGroup {
  uint16_t lanes[kGroupPixels * 4];
  uint16_t weights[kGroupPixels * 4];
};

// Images at most this wide and this large (glyphs, cursors, icons) are also
// kept as groups: a row of them costs a few vector operations, where
// walking its short spans cost more than the blending.
constexpr int kGroupedMaxWidth = 16;
constexpr int kGroupedMaxPixels = 4096;

// The groups of a small image: the box around its pixels that show, from
// column left and row top, `rows` rows of `columns` groups each (the last may
// reach past the image's side). The same count every row keeps the loops'
// branches predictable. Empty when no pixel shows.
struct ImageGroups {
  std::vector<BlendGroup> groups;
  int left = 0;
  int top = 0;
  int rows = 0;
  int columns = 0;
};

// The object behind an ImageHandle.
struct DriverImage {
  int width = 0;
  int height = 0;
  std::unique_ptr<RGBA[]> pixels;  // width * height, row by row; null when empty
  bool opaque = false;             // every pixel alpha 255: rows are copied whole
  // Unless opaque: the spans of row r are spans[row_start[r] .. row_start[r + 1]).
  std::vector<ImageSpan> spans;
  std::vector<uint32_t> row_start;
  // Unless opaque, for a small image: its groups; null for others.
  std::unique_ptr<ImageGroups> grouped;
};

// A rectangle in frame pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Makes an image from a copy of width x height pixels. Null if a size is
// negative or too large, if pixels is null for a non-empty image, or if memory
// runs out. A 0-wide or 0-high image is valid and draws nothing.
DriverImage* CreateDriverImage(int width, int height, const RGBA* pixels);
void DestroyDriverImage(DriverImage* image);
// Recomputes the image's opaque flag and spans after its pixels changed;
// false (keeping the old ones) if memory runs out.
bool ClassifyDriverImage(DriverImage& image);

// What the image entry points answer for a handle; null is no image.
inline int DriverImageWidth(const DriverImage* image) { return image ? image->width : 0; }
inline int DriverImageHeight(const DriverImage* image) { return image ? image->height : 0; }
inline RGBA* DriverImagePixels(DriverImage* image) { return image ? image->pixels.get() : nullptr; }

// Writes the rectangle to those of the four that are not null, as
// GetClippingRectangle answers.
void StoreRect(const PixelRect& rect, int* x, int* y, int* width, int* height);

class Compositor {
 public:
  // A new frame, opaque black, clipping rectangle the whole frame. False (and
  // closed) for a size out of range or no memory.
  bool Open(int width, int height);
  void Close();

  int Width() const { return width_; }
  int Height() const { return height_; }
  const RGBA* Frame() const { return frame_.get(); }

  // Stored intersected with the frame; a negative size counts as empty.
  void SetClip(int x, int y, int width, int height);
  PixelRect Clip() const { return clip_; }

  void ApplyColorMask(RGBA color);
  void Blit(const DriverImage& image, int x, int y);
  // mode kBlitOpaque copies the colours (alpha taken as 255); any other mode
  // blends with the block's alpha. The block holds width * height pixels.
  void DirectBlit(int x, int y, int width, int height, const RGBA* pixels, int mode);

  // A copy of the frame's rectangle, ignoring the clipping rectangle; the part
  // outside the frame is transparent black {0, 0, 0, 0}. Null as for
  // CreateDriverImage.
  DriverImage* Grab(int x, int y, int width, int height) const;
  // The same into the caller's block of width * height pixels.
  bool DirectGrab(int x, int y, int width, int height, RGBA* pixels) const;

 private:
  // The part of (x, y, width, height) inside the clipping rectangle; false if none.
  bool ClipToDrawable(int x, int y, long long width, long long height, PixelRect& out) const;
  void CopyFrameRect(int x, int y, int width, int height, RGBA* out) const;
  void BlitGroups(const ImageGroups& image, int x, int y, const PixelRect& r);
  void BlitSpans(const DriverImage& image, int x, int y, const PixelRect& r);
  RGBA* Row(int y) { return frame_.get() + static_cast<size_t>(y) * width_; }
  const RGBA* Row(int y) const { return frame_.get() + static_cast<size_t>(y) * width_; }

  // width_ * height_ pixels and kGroupPixels - 1 more: the groups of an
  // image at the bottom-right corner may reach past the frame's last pixel
  // (leaving what they reach as it was).
  std::unique_ptr<RGBA[]> frame_;
  int width_ = 0;
  int height_ = 0;
  PixelRect clip_;
};

}  // namespace talvon
