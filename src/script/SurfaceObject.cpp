#include "script/SurfaceObject.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/Platform.h"
#include "platform/VideoDriver.h"
#include "resources/Image32.h"
#include "script/ImageObject.h"

namespace talvon::library {

namespace {

// Pixels and lines use the pen alone, while circles and rectangles take both colours. The brush
// starts with alpha 0.
struct Surface {
  Image32 image;
  RGBA pen = kOpaqueWhite;
  RGBA brush{0, 0, 0, 0};
};

// The record, or null when the area is too large to allocate.
std::unique_ptr<Surface> MakeSurface(int width, int height) {
  // Negative sizes become 0 and give an empty surface. The area is then multiplied as long long,
  // since 100000 by 100000 is 10,000,000,000 and would overflow an int.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (static_cast<long long>(width) * height > kMaxImagePixels) return nullptr;
  // A failed allocation is turned into null here, so that NewSurfaceObject reports it as a script
  // error and no C++ exception passes through the engine's frames.
  try {
    return std::unique_ptr<Surface>(new Surface{Image32(width, height)});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Surface& This(const Call& call) { return *call.This<Surface>(); }

// The driver of the screen the calling script draws on.
const VideoDriver& VideoOf(const Call& call) { return call.Script().GetPlatform().screen.Video(); }

}  // namespace

void ReleaseSurface(void* data, const ObjectHost&) { delete static_cast<Surface*>(data); }

void ReturnSurface(Call& call, int width, int height) {
  std::unique_ptr<Surface> surface = MakeSurface(width, height);
  if (!surface) {
    call.StopOutOfMemory();
    return;
  }
  const Image32& image = surface->image;
  const size_t bytes = sizeof(Surface) + size_t{sizeof(RGBA)} * image.GetWidth() * image.GetHeight();
  call.ReturnObject(Receiver::kSurface, surface.release(), bytes);
}

// (x, y)
void SurfaceBlit(Call& call) {
  const Image32& image = This(call).image;
  const VideoDriver& video = VideoOf(call);
  if (!image.IsEmpty() && video.DirectBlit) {
    video.DirectBlit(call.Int(0), call.Int(1), image.GetWidth(), image.GetHeight(), image.GetPixels(), kBlitAlpha);
  }
}

// A driver image of the surface's pixels as they are now. Whatever the driver
// returns is wrapped, so a surface it cannot copy gives an image that draws
// nothing rather than a script error at its first blit.
void SurfaceCreateImage(Call& call) {
  const Image32& image = This(call).image;
  const VideoDriver& video = VideoOf(call);
  ReturnImage(call,
              video.CreateImage ? video.CreateImage(image.GetWidth(), image.GetHeight(), image.GetPixels()) : nullptr);
}

void SurfaceSetPenColor(Call& call) { This(call).pen = call.Color(0); }
void SurfaceSetBrushColor(Call& call) { This(call).brush = call.Color(0); }

// (x, y)
void SurfaceSetPixel(Call& call) {
  Surface& s = This(call);
  s.image.SetPixel(call.Int(0), call.Int(1), s.pen);
}

// (x1, y1, x2, y2)
void SurfaceLine(Call& call) {
  Surface& s = This(call);
  s.image.Line(call.Int(0), call.Int(1), call.Int(2), call.Int(3), s.pen);
}

// (x, y, radius)
void SurfaceCircle(Call& call) {
  Surface& s = This(call);
  s.image.Circle(call.Int(0), call.Int(1), call.Int(2), s.pen, s.brush);
}

// (x, y, width, height)
void SurfaceRectangle(Call& call) {
  Surface& s = This(call);
  s.image.Rectangle(call.Int(0), call.Int(1), call.Int(2), call.Int(3), s.pen, s.brush);
}

}  // namespace talvon::library
