// The loaded video driver's entry points, as one program-wide table. Drawing
// code calls them directly: Video.BlitImage(image, x, y).
#pragma once

#include "platform/VideoDriverInterface.h"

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

// Filled by LoadVideoDriver, emptied by UnloadVideoDriver.
extern VideoDriver Video;

}  // namespace talvon
