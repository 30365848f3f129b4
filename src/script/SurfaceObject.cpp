#include "script/SurfaceObject.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/VideoDriver.h"
#include "resources/Image32.h"
#include "script/ImageObject.h"
#include "script/ScriptContext.h"
#include "script/ScriptObject.h"
#include "script/ScriptValues.h"

namespace talvon {

namespace {

struct Surface {
  const VideoDriver& video;  // the screen's it is drawn on
  Image32 image;
  RGBA pen = kOpaqueWhite;
  RGBA brush{0, 0, 0, 0};
};

void FinalizeSurface(JS::GCContext*, JSObject* object);

const JSClassOps kSurfaceOps = {nullptr, nullptr,         nullptr, nullptr, nullptr,
                                nullptr, FinalizeSurface, nullptr, nullptr, nullptr};
const JSClass kSurfaceClass = {"surface", kNativeObjectFlags, &kSurfaceOps, nullptr, nullptr, nullptr};

Surface* ThisSurface(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  return GetNativeData<Surface>(&args.thisv().toObject(), &kSurfaceClass);
}

void FinalizeSurface(JS::GCContext*, JSObject* object) { delete TakeNativeData<Surface>(object, &kSurfaceClass); }

// The shape of every drawing method: argument check, int conversions, then
// the drawing on the surface's own image; no result.
template <size_t N, void (*Draw)(Surface&, const int32_t (&)[N])>
bool DrawingMethod(JSContext* cx, unsigned argc, JS::Value* vp, const char* name) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckArgumentCount(cx, args, name, N)) return false;
  int32_t values[N];
  if (!IntArguments(cx, args, values, N)) return false;
  if (Surface* surface = ThisSurface(args)) Draw(*surface, values);
  args.rval().setUndefined();
  return true;
}

void DrawPixel(Surface& s, const int32_t (&v)[2]) { s.image.SetPixel(v[0], v[1], s.pen); }
void DrawLine(Surface& s, const int32_t (&v)[4]) { s.image.Line(v[0], v[1], v[2], v[3], s.pen); }
void DrawCircle(Surface& s, const int32_t (&v)[3]) { s.image.Circle(v[0], v[1], v[2], s.pen, s.brush); }
void DrawRectangle(Surface& s, const int32_t (&v)[4]) { s.image.Rectangle(v[0], v[1], v[2], v[3], s.pen, s.brush); }

void BlitSurface(Surface& s, const int32_t (&v)[2]) {
  if (!s.image.IsEmpty() && s.video.DirectBlit) {
    s.video.DirectBlit(v[0], v[1], s.image.GetWidth(), s.image.GetHeight(), s.image.GetPixels(), kBlitAlpha);
  }
}

bool SurfaceBlit(JSContext* cx, unsigned argc, JS::Value* vp) {
  return DrawingMethod<2, BlitSurface>(cx, argc, vp, "tlSurfaceBlit");
}
bool SurfaceSetPixel(JSContext* cx, unsigned argc, JS::Value* vp) {
  return DrawingMethod<2, DrawPixel>(cx, argc, vp, "tlSurfaceSetPixel");
}
bool SurfaceLine(JSContext* cx, unsigned argc, JS::Value* vp) {
  return DrawingMethod<4, DrawLine>(cx, argc, vp, "tlSurfaceLine");
}
bool SurfaceCircle(JSContext* cx, unsigned argc, JS::Value* vp) {
  return DrawingMethod<3, DrawCircle>(cx, argc, vp, "tlSurfaceCircle");
}
bool SurfaceRectangle(JSContext* cx, unsigned argc, JS::Value* vp) {
  return DrawingMethod<4, DrawRectangle>(cx, argc, vp, "tlSurfaceRectangle");
}

// setPenColor and setBrushColor: one colour argument into one of the record's colours.
template <RGBA Surface::*Color>
bool ColorMethod(JSContext* cx, unsigned argc, JS::Value* vp, const char* name) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckArgumentCount(cx, args, name, 1)) return false;
  RGBA color;
  if (!ValueToRGBA(cx, args[0], color)) return false;
  if (Surface* surface = ThisSurface(args)) surface->*Color = color;
  args.rval().setUndefined();
  return true;
}

bool SurfaceSetPenColor(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ColorMethod<&Surface::pen>(cx, argc, vp, "tlSurfaceSetPenColor");
}
bool SurfaceSetBrushColor(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ColorMethod<&Surface::brush>(cx, argc, vp, "tlSurfaceSetBrushColor");
}

// A driver image of the surface's pixels as they are now. Whatever the driver
// returns is wrapped, so a surface it cannot copy gives an image that draws
// nothing rather than a script error at its first blit.
bool SurfaceCreateImage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  Surface* surface = ThisSurface(args);
  if (!surface) return true;
  const Image32& image = surface->image;
  const VideoDriver& video = surface->video;
  ImageHandle handle =
      video.CreateImage ? video.CreateImage(image.GetWidth(), image.GetHeight(), image.GetPixels()) : nullptr;
  JSObject* object = NewImageObject(cx, handle);
  if (!object) return false;
  args.rval().setObject(*object);
  return true;
}

const JSFunctionSpec kSurfaceMethods[] = {
    JS_FN("blit", SurfaceBlit, 2, 0),
    JS_FN("createImage", SurfaceCreateImage, 0, 0),
    JS_FN("setPenColor", SurfaceSetPenColor, 1, 0),
    JS_FN("setBrushColor", SurfaceSetBrushColor, 1, 0),
    JS_FN("setPixel", SurfaceSetPixel, 2, 0),
    JS_FN("line", SurfaceLine, 4, 0),
    JS_FN("circle", SurfaceCircle, 3, 0),
    JS_FN("rectangle", SurfaceRectangle, 4, 0),
    JS_FS_END,
};

// The record, or null when the area is too large to allocate.
std::unique_ptr<Surface> MakeSurface(const VideoDriver& video, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (static_cast<long long>(width) * height > kMaxImagePixels) return nullptr;
  try {
    return std::unique_ptr<Surface>(new Surface{video, Image32(width, height)});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

JSObject* NewSurfaceObject(JSContext* cx, int width, int height) {
  const ScriptContext* script = ScriptContext::FromContext(cx);
  if (!script) return nullptr;  // no script's realm to make it in
  std::unique_ptr<Surface> surface = MakeSurface(script->GetPlatform().screen.Video(), width, height);
  if (!surface) {
    JS_ReportOutOfMemory(cx);
    return nullptr;
  }
  const size_t bytes = sizeof(Surface) + size_t{sizeof(RGBA)} * surface->image.GetWidth() * surface->image.GetHeight();
  JSObject* object = NewNativeObject(cx, &kSurfaceClass, kSurfaceMethods, surface.get(), bytes);
  if (object) surface.release();
  return object;
}

}  // namespace talvon
