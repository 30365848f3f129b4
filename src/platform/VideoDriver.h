// The loaded video driver's drawing entry points, as one table that the
// screen fills at load and empties at unload. Drawing code calls them through
// the table it was handed: video.BlitImage(image, x, y).
#pragma once

#include "platform/VideoDriverInterface.h"
#include "platform/host/Library.h"

namespace talvon {

struct VideoDriver {
  FlipScreenFn FlipScreen = nullptr;
  SetClippingRectangleFn SetClippingRectangle = nullptr;
  GetClippingRectangleFn GetClippingRectangle = nullptr;
  ApplyColorMaskFn ApplyColorMask = nullptr;
  CreateImageFn CreateImage = nullptr;
  GrabImageFn GrabImage = nullptr;
  DestroyImageFn DestroyImage = nullptr;
  BlitImageFn BlitImage = nullptr;
  GetImageWidthFn GetImageWidth = nullptr;
  GetImageHeightFn GetImageHeight = nullptr;
  LockImageFn LockImage = nullptr;
  UnlockImageFn UnlockImage = nullptr;
  DirectBlitFn DirectBlit = nullptr;
  DirectGrabFn DirectGrab = nullptr;
};

// Fills the table with the library's fourteen drawing entry points; false
// when one is missing.
bool FindDrawingEntryPoints(host::LibraryHandle library, VideoDriver& video);

}  // namespace talvon
