// Surface objects: an in-memory picture that scripts draw on and then show
// with one blit or turn into a driver image. Type "surface", methods in this
// order (arity in brackets):
//   blit (2), createImage (0), setPenColor (1), setBrushColor (1),
//   setPixel (2), line (4), circle (3), rectangle (4).
// A new surface is transparent black all over, with an opaque white pen and a
// transparent black brush. Drawing changes only the surface's own pixels;
// blit draws them whatever the frame pacing says.
#pragma once

#include "script/LibraryCall.h"

namespace talvon::library {

void SurfaceBlit(Call& call);
void SurfaceCreateImage(Call& call);
void SurfaceSetPenColor(Call& call);
void SurfaceSetBrushColor(Call& call);
void SurfaceSetPixel(Call& call);
void SurfaceLine(Call& call);
void SurfaceCircle(Call& call);
void SurfaceRectangle(Call& call);
void ReleaseSurface(void* data, const ObjectHost& host);

// The call's result: a new surface object of width x height pixels. A
// negative width or height counts as 0 (an empty surface that draws
// nothing). One whose area is above kMaxImagePixels, or that cannot be
// allocated, stops the script as running out of memory does.
void ReturnSurface(Call& call, int width, int height);

}  // namespace talvon::library
