#include "script/ImageObject.h"

#include <cstdint>

#include "platform/Platform.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"

namespace talvon::library {

namespace {

// What the driver keeps for the image: its pixels.
size_t PixelBytes(const VideoDriver& video, ImageHandle image) {
  if (!image || !video.GetImageWidth || !video.GetImageHeight) return 0;
  return static_cast<size_t>(video.GetImageWidth(image)) * video.GetImageHeight(image) * sizeof(RGBA);
}

// The driver of the screen the calling script draws on.
const VideoDriver& VideoOf(const Call& call) { return call.Script().GetPlatform().screen.Video(); }

}  // namespace

// The handle is the object's data itself, not a pointer to a record; the
// driver that made it is the one the host's scripts draw with.
void ReleaseImage(void* data, const ObjectHost& host) {
  const VideoDriver& video = host.GetPlatform().screen.Video();
  if (data && video.DestroyImage) video.DestroyImage(static_cast<ImageHandle>(data));
}

void ReturnImage(Call& call, ImageHandle image) {
  call.ReturnObject(Receiver::kImage, image, PixelBytes(VideoOf(call), image));
}

// (x, y)
void ImageBlit(Call& call) {
  const VideoDriver& video = VideoOf(call);
  if (video.BlitImage && call.Pacing().frameOnTime) video.BlitImage(call.This<DriverImage>(), call.Int(0), call.Int(1));
}

// The part is drawn by blitting the whole image where the part's corner
// lands on (x, y), with the clip narrowed to the part: the driver draws only
// what falls inside, so no pixels are copied.
// (x, y, source x, source y, width, height)
void ImageBlitPart(Call& call) {
  const VideoDriver& video = VideoOf(call);
  if (!video.BlitImage || !call.Pacing().frameOnTime) return;
  const int64_t left = int64_t{call.Int(0)} - call.Int(2);
  const int64_t top = int64_t{call.Int(1)} - call.Int(3);
  // An image placed beyond the int range lies wholly off the screen.
  if (left < INT32_MIN || left > INT32_MAX || top < INT32_MIN || top > INT32_MAX) return;
  ClipWithin clip(video, call.Int(0), call.Int(1), call.Int(4), call.Int(5));
  video.BlitImage(call.This<DriverImage>(), static_cast<int>(left), static_cast<int>(top));
}

}  // namespace talvon::library
