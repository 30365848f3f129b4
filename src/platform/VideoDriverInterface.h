// The binary interface between the runtime and a video driver plug-in: the
// pixel type, the image handle and the sixteen entry points, exported with C
// linkage under these exact names.
#pragma once

#include <cstdint>

namespace talvon {

// One pixel: red, green, blue, alpha (255 opaque, 0 transparent).
struct RGBA {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t alpha;
};
static_assert(sizeof(RGBA) == 4, "RGBA must be four packed bytes");

inline bool operator==(RGBA a, RGBA b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}
inline bool operator!=(RGBA a, RGBA b) { return !(a == b); }

constexpr RGBA kOpaqueBlack{0, 0, 0, 255};
constexpr RGBA kOpaqueWhite{255, 255, 255, 255};

// An image kept inside the driver; null means none.
using ImageHandle = struct DriverImage*;

// The window handed to InitVideoDriver is the host's SDL_Window*.
using InitVideoDriverFn = bool (*)(void* window, int width, int height);
using CloseVideoDriverFn = bool (*)();
using FlipScreenFn = bool (*)();
using SetClippingRectangleFn = bool (*)(int x, int y, int width, int height);
using GetClippingRectangleFn = bool (*)(int* x, int* y, int* width, int* height);
using ApplyColorMaskFn = bool (*)(RGBA color);
using CreateImageFn = ImageHandle (*)(int width, int height, const RGBA* pixels);
using GrabImageFn = ImageHandle (*)(int x, int y, int width, int height);
using DestroyImageFn = bool (*)(ImageHandle image);
using BlitImageFn = bool (*)(ImageHandle image, int x, int y);
using GetImageWidthFn = int (*)(ImageHandle image);
using GetImageHeightFn = int (*)(ImageHandle image);
using LockImageFn = RGBA* (*)(ImageHandle image);
using UnlockImageFn = bool (*)(ImageHandle image);
using DirectBlitFn = bool (*)(int x, int y, int width, int height, const RGBA* pixels, int mode);
using DirectGrabFn = bool (*)(int x, int y, int width, int height, RGBA* pixels);

// DirectBlit modes.
constexpr int kBlitOpaque = 1;  // every pixel fully opaque (animation frames)
constexpr int kBlitAlpha = 2;   // alpha honoured (glyphs, surfaces)

}  // namespace talvon
