// The entry points that draw: each one a call of the screen's compositor.
#include "DriverExport.h"
#include "ScreenCompositor.h"

using namespace talvon;

TALVON_DRIVER_EXPORT bool SetClippingRectangle(int x, int y, int width, int height) {
  ScreenCompositor().SetClip(x, y, width, height);
  return true;
}

// Answers with the rectangle as stored, already cut to the frame, so it can be smaller than the
// one last set.
TALVON_DRIVER_EXPORT bool GetClippingRectangle(int* x, int* y, int* width, int* height) {
  StoreRect(ScreenCompositor().Clip(), x, y, width, height);
  return true;
}

TALVON_DRIVER_EXPORT bool ApplyColorMask(RGBA color) {
  ScreenCompositor().ApplyColorMask(color);
  return true;
}

TALVON_DRIVER_EXPORT ImageHandle CreateImage(int width, int height, const RGBA* pixels) {
  return CreateDriverImage(width, height, pixels);
}

// The result is a new image holding its own copy, so later drawing on the frame leaves it
// unchanged; it is released with DestroyImage.
TALVON_DRIVER_EXPORT ImageHandle GrabImage(int x, int y, int width, int height) {
  return ScreenCompositor().Grab(x, y, width, height);
}

TALVON_DRIVER_EXPORT bool DestroyImage(ImageHandle image) {
  DestroyDriverImage(image);
  return image != nullptr;
}

// True means the handle was not null, even if clipping left nothing to draw.
TALVON_DRIVER_EXPORT bool BlitImage(ImageHandle image, int x, int y) {
  if (!image) return false;
  ScreenCompositor().Blit(*image, x, y);
  return true;
}

TALVON_DRIVER_EXPORT int GetImageWidth(ImageHandle image) { return DriverImageWidth(image); }

TALVON_DRIVER_EXPORT int GetImageHeight(ImageHandle image) { return DriverImageHeight(image); }

// Hands out the image's own pixels, not a copy. Its opaque flag and spans still describe the old
// pixels until UnlockImage, so a blit in between may go by outdated ones. Null also for an image
// without pixels.
TALVON_DRIVER_EXPORT RGBA* LockImage(ImageHandle image) { return DriverImagePixels(image); }

// Pixels may have changed while locked: classify the image again.
TALVON_DRIVER_EXPORT bool UnlockImage(ImageHandle image) { return image && ClassifyDriverImage(*image); }

TALVON_DRIVER_EXPORT bool DirectBlit(int x, int y, int width, int height, const RGBA* pixels, int mode) {
  ScreenCompositor().DirectBlit(x, y, width, height, pixels, mode);
  return true;
}

TALVON_DRIVER_EXPORT bool DirectGrab(int x, int y, int width, int height, RGBA* pixels) {
  return ScreenCompositor().DirectGrab(x, y, width, height, pixels);
}
