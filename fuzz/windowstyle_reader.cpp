// Window style files, versions 1 and 2. A style that reads is also loaded and
// drawn, with a stand-in driver that clips to a 320 x 240 screen, at the
// rectangle given by the four 32-bit values after the file (if any).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "platform/host/GameFiles.h"
#include "resources/WindowStyle.h"

namespace {

// The clipping rectangle, kept within the screen as drivers keep it.
struct Clip {
  int x = 0, y = 0, width = 320, height = 240;
} clip;

bool SetClippingRectangle(int x, int y, int width, int height) {
  const long long x0 = std::max(x, 0), y0 = std::max(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + std::max(width, 0), 320);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + std::max(height, 0), 240);
  clip = {static_cast<int>(std::min(x0, 320LL)), static_cast<int>(std::min(y0, 240LL)),
          static_cast<int>(std::max(x1 - x0, 0LL)), static_cast<int>(std::max(y1 - y0, 0LL))};
  return true;
}
bool GetClippingRectangle(int* x, int* y, int* width, int* height) {
  *x = clip.x;
  *y = clip.y;
  *width = clip.width;
  *height = clip.height;
  return true;
}

talvon::VideoDriver FakeDriver() {
  talvon::VideoDriver video = talvon::fuzz::FakeImages();
  video.BlitImage = [](talvon::ImageHandle, int, int) { return true; };
  video.SetClippingRectangle = SetClippingRectangle;
  video.GetClippingRectangle = GetClippingRectangle;
  return video;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using talvon::fuzz::Require;
  talvon::host::ByteReader reader(data, size);
  const talvon::VideoDriver video = FakeDriver();
  talvon::WindowStyle parsed(video);
  if (!parsed.Read(reader)) {
    // A failure leaves the parts as they were: empty here.
    for (int part = 0; part < talvon::WindowStyle::kPartCount; ++part) {
      Require(parsed.GetPart(static_cast<talvon::WindowStyle::Part>(part)).IsEmpty());
    }
    return 0;
  }
  int32_t x = 10, y = 10, width = 100, height = 50;
  if (reader.Remaining() >= 16) {
    reader.ReadI32(x);
    reader.ReadI32(y);
    reader.ReadI32(width);
    reader.ReadI32(height);
  }
  const std::string path = talvon::fuzz::WriteInput(".rws", data, size);
  if (path.empty()) return 0;
  // With images that are always made, what reads loads: nine images, each
  // the size of its part.
  talvon::WindowStyle style(video);
  Require(style.Load(talvon::host::GameFiles(), path));
  std::remove(path.c_str());
  for (int i = 0; i < talvon::WindowStyle::kPartCount; ++i) {
    const auto part = static_cast<talvon::WindowStyle::Part>(i);
    const auto* image = reinterpret_cast<const talvon::fuzz::FakeImage*>(style.GetImage(part));
    const talvon::Image32& pixels = style.GetPart(part);
    Require(image && image->width == pixels.GetWidth() && image->height == pixels.GetHeight());
  }
  Require(style.DrawWindow(x, y, width, height));
  return 0;
}
