// Image objects: a driver image handed to scripts by LoadImage, GrabImage and
// a surface's createImage. Class "image", two methods:
//   blit(x, y)  draws the image with the driver's BlitImage, but only while
//               the calling script's frame is on time (frame pacing);
//   blitPart(x, y, sx, sy, width, height)  the same for the part of the
//               image from (sx, sy) of that size, its corner at (x, y).
// The object owns its handle; the finaliser destroys it. A null handle gives
// an object whose methods draw nothing.
#pragma once

#include <jsapi.h>

#include "platform/VideoDriverInterface.h"

namespace talvon {

// A new image object that owns the image from then on. Null, with an
// exception pending, when the object cannot be made; the image has then
// been destroyed, so the caller only returns false (stop).
JSObject* NewImageObject(JSContext* cx, ImageHandle image);

}  // namespace talvon
