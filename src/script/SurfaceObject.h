// Surface objects: an in-memory picture that scripts draw on and then show
// with one blit or turn into a driver image. Class "surface", methods in this
// order (arity in brackets):
//   blit (2), createImage (0), setPenColor (1), setBrushColor (1),
//   setPixel (2), line (4), circle (3), rectangle (4).
// A new surface is transparent black all over, with an opaque white pen and a
// transparent black brush. Drawing changes only the surface's own pixels;
// blit draws them whatever the frame pacing says.
#pragma once

#include <jsapi.h>

namespace talvon {

// A new surface object of width x height pixels. A negative width or height
// counts as 0 (an empty surface that draws nothing). Null, with an exception
// pending ("out of memory"), when the object cannot be made or the area is
// above kMaxImagePixels: the script then ends with that script error, and
// nothing stays allocated.
JSObject* NewSurfaceObject(JSContext* cx, int width, int height);

}  // namespace talvon
