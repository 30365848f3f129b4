#include "script/ImageObject.h"

#include <cstdint>

#include "platform/Screen.h"
#include "platform/VideoDriver.h"

namespace talvon::library {

namespace {

// What the driver keeps for the image: its pixels.
size_t PixelBytes(ImageHandle image) {
  if (!image || !Video.GetImageWidth || !Video.GetImageHeight) return 0;
  return static_cast<size_t>(Video.GetImageWidth(image)) * Video.GetImageHeight(image) * sizeof(RGBA);
}

}  // namespace

// The handle is the object's data itself, not a pointer to a record.
void ReleaseImage(void* data, const ObjectHost&) {
  if (data && Video.DestroyImage) Video.DestroyImage(static_cast<ImageHandle>(data));
}

void ReturnImage(Call& call, ImageHandle image) { call.ReturnObject(Receiver::kImage, image, PixelBytes(image)); }

// (x, y)
void ImageBlit(Call& call) {
  if (Video.BlitImage && call.Pacing().frameOnTime) Video.BlitImage(call.This<DriverImage>(), call.Int(0), call.Int(1));
}

// The part is drawn by blitting the whole image where the part's corner
// lands on (x, y), with the clip narrowed to the part: the driver draws only
// what falls inside, so no pixels are copied.
// (x, y, source x, source y, width, height)
void ImageBlitPart(Call& call) {
  if (!Video.BlitImage || !call.Pacing().frameOnTime) return;
  const int64_t left = int64_t{call.Int(0)} - call.Int(2);
  const int64_t top = int64_t{call.Int(1)} - call.Int(3);
  // An image placed beyond the int range lies wholly off the screen.
  if (left < INT32_MIN || left > INT32_MAX || top < INT32_MIN || top > INT32_MAX) return;
  ClipWithin clip(call.Int(0), call.Int(1), call.Int(4), call.Int(5));
  Video.BlitImage(call.This<DriverImage>(), static_cast<int>(left), static_cast<int>(top));
}

}  // namespace talvon::library
