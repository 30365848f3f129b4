// Image objects: a driver image handed to scripts by LoadImage, GrabImage and
// a surface's createImage. Type "image", two methods:
//   blit(x, y)  draws the image with the driver's BlitImage, but only while
//               the calling script's frame is on time (frame pacing);
//   blitPart(x, y, sx, sy, width, height)  the same for the part of the
//               image from (sx, sy) of that size, its corner at (x, y).
// The object owns its handle, its data; the release destroys it. A null
// handle gives an object whose methods draw nothing.
#pragma once

#include "platform/VideoDriverInterface.h"
#include "script/LibraryCall.h"

namespace talvon::library {

void ImageBlit(Call& call);
void ImageBlitPart(Call& call);
void ReleaseImage(void* data, const ObjectHost& host);

// The call's result: a new image object that owns the image.
void ReturnImage(Call& call, ImageHandle image);

}  // namespace talvon::library
