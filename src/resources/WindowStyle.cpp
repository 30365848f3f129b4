#include "resources/WindowStyle.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"

namespace talvon {

namespace {

constexpr size_t kHeaderSize = 64;
// The nine parts with their sizes, 64 megapixels in all (the image limit).
constexpr size_t kMaxFileBytes = kHeaderSize + 9 * 4 + 4 * size_t{kMaxImagePixels};

// Window geometry is worked out in 64 bits: a script may pass any int, and
// x + width must not overflow on the way.
struct Rect {
  long long x, y, width, height;
};

int ToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }
bool FitsInt(long long value) { return value >= INT_MIN && value <= INT_MAX; }

long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The tiles [first, last) of a run from origin in steps of size that touch
// the span [start, start + length).
void VisibleRange(long long origin, long long size, long long count, long long start, long long length,
                  long long& first, long long& last) {
  first = std::max(0LL, FloorDiv(start - origin, size));
  last = std::min(count, FloorDiv(start + length - origin + size - 1, size));
}

// Tiles columns x rows copies of the image from the area's top-left corner,
// clipped to the area. Tiles wholly outside what the driver then clips to
// are skipped: they would draw nothing, and a huge area must not cost a
// blit per invisible tile.
void TileArea(const VideoDriver& video, ImageHandle image, int tile_width, int tile_height, Rect area, bool across,
              bool down) {
  if (!image || tile_width <= 0 || tile_height <= 0) return;
  const long long columns = across ? area.width / tile_width + 1 : 1;
  const long long rows = down ? area.height / tile_height + 1 : 1;
  if (columns <= 0 || rows <= 0) return;

  video.SetClippingRectangle(ToInt(area.x), ToInt(area.y), ToInt(area.width), ToInt(area.height));
  int clip_x = 0, clip_y = 0, clip_width = 0, clip_height = 0;
  video.GetClippingRectangle(&clip_x, &clip_y, &clip_width, &clip_height);
  long long first_column, last_column, first_row, last_row;
  VisibleRange(area.x, tile_width, columns, clip_x, clip_width, first_column, last_column);
  VisibleRange(area.y, tile_height, rows, clip_y, clip_height, first_row, last_row);
  for (long long c = first_column; c < last_column; ++c) {
    for (long long r = first_row; r < last_row; ++r) {
      video.BlitImage(image, ToInt(area.x + c * tile_width), ToInt(area.y + r * tile_height));
    }
  }
}

void BlitCorner(const VideoDriver& video, ImageHandle image, long long x, long long y) {
  if (image && FitsInt(x) && FitsInt(y)) video.BlitImage(image, static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

WindowStyle::~WindowStyle() { ReleaseImages(); }

bool WindowStyle::Load(const host::GameFiles& files, const std::string& path) {
  ReleaseImages();
  std::vector<uint8_t> bytes;
  if (!files.ReadWholeFile(path, bytes, kMaxFileBytes)) return false;
  host::ByteReader reader(bytes);
  return Read(reader) && MakeImages();
}

bool WindowStyle::Read(host::ByteReader& reader) {
  const uint8_t* header = reader.Take(kHeaderSize);
  if (!header || std::memcmp(header, ".rws", 4) != 0) return false;
  const int version = header[4] | header[5] << 8;
  const uint8_t edge_size = header[6];
  if (version != 1 && version != 2) return false;

  std::array<Image32, kPartCount> parts;
  for (Image32& part : parts) {
    uint16_t width = edge_size, height = edge_size;
    if (version == 2 && (!reader.ReadU16(width) || !reader.ReadU16(height))) return false;
    const size_t bytes = size_t{width} * height * sizeof(RGBA);
    if (bytes > reader.Remaining()) return false;
    part.Resize(width, height);
    reader.ReadBytes(part.GetPixels(), bytes);
  }
  parts_ = std::move(parts);
  return true;
}

bool WindowStyle::MakeImages() {
  for (int i = 0; i < kPartCount; ++i) {
    images_[i] = video_.CreateImage(parts_[i].GetWidth(), parts_[i].GetHeight(), parts_[i].GetPixels());
    if (!images_[i]) {
      ReleaseImages();
      return false;
    }
  }
  return true;
}

void WindowStyle::ReleaseImages() {
  for (ImageHandle& image : images_) {
    if (image) video_.DestroyImage(image);
    image = nullptr;
  }
}

bool WindowStyle::DrawWindow(int x, int y, int width, int height) const {
  // Images exist all nine or none.
  if (!images_[kBackground]) return true;
  int w[kPartCount], h[kPartCount];
  for (int i = 0; i < kPartCount; ++i) {
    w[i] = video_.GetImageWidth(images_[i]);
    h[i] = video_.GetImageHeight(images_[i]);
  }
  const long long left = x, top = y, right = left + width, bottom = top + height;

  int saved_x = 0, saved_y = 0, saved_width = 0, saved_height = 0;
  video_.GetClippingRectangle(&saved_x, &saved_y, &saved_width, &saved_height);
  TileArea(video_, images_[kBackground], w[kBackground], h[kBackground], {left, top, width, height}, true, true);
  TileArea(video_, images_[kTop], w[kTop], h[kTop], {left, top - h[kTop], width, h[kTop]}, true, false);
  TileArea(video_, images_[kBottom], w[kBottom], h[kBottom], {left, bottom, width, h[kBottom]}, true, false);
  TileArea(video_, images_[kLeft], w[kLeft], h[kLeft], {left - w[kLeft], top, w[kLeft], height}, false, true);
  TileArea(video_, images_[kRight], w[kRight], h[kRight], {right, top, w[kRight], height}, false, true);
  video_.SetClippingRectangle(saved_x, saved_y, saved_width, saved_height);

  BlitCorner(video_, images_[kUpperLeft], left - w[kUpperLeft], top - h[kUpperLeft]);
  BlitCorner(video_, images_[kUpperRight], right, top - h[kUpperRight]);
  BlitCorner(video_, images_[kLowerRight], right, bottom);
  BlitCorner(video_, images_[kLowerLeft], left - w[kLowerLeft], bottom);
  return true;
}

}  // namespace talvon
