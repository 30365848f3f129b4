#include "script/ImageObject.h"

#include <cstdint>

#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "script/Library.h"
#include "script/ScriptContext.h"
#include "script/ScriptObject.h"
#include "script/ScriptValues.h"

namespace talvon {

namespace {

void DestroyHandle(const VideoDriver& video, ImageHandle image) {
  if (image && video.DestroyImage) video.DestroyImage(image);
}

void FinalizeImage(JS::GCContext*, JSObject* object);

// Beside the native object's own two, a slot for the driver the image
// belongs to, which its finaliser destroys it with.
constexpr uint32_t kVideoSlot = 2;
const JSClassOps kImageOps = {nullptr, nullptr,       nullptr, nullptr, nullptr,
                              nullptr, FinalizeImage, nullptr, nullptr, nullptr};
const JSClass kImageClass = {
    "image", JSCLASS_HAS_RESERVED_SLOTS(3) | JSCLASS_FOREGROUND_FINALIZE, &kImageOps, nullptr, nullptr, nullptr};

// The handle is the object's data itself, not a pointer to a record.
ImageHandle ThisImage(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  return GetNativeData<DriverImage>(&args.thisv().toObject(), &kImageClass);
}

void FinalizeImage(JS::GCContext*, JSObject* object) {
  ImageHandle image = TakeNativeData<DriverImage>(object, &kImageClass);
  if (const auto* video = JS::GetMaybePtrFromReservedSlot<const VideoDriver>(object, kVideoSlot)) {
    DestroyHandle(*video, image);
  }
}

// What the driver keeps for the image: its pixels.
size_t PixelBytes(const VideoDriver& video, ImageHandle image) {
  if (!image || !video.GetImageWidth || !video.GetImageHeight) return 0;
  return static_cast<size_t>(video.GetImageWidth(image)) * video.GetImageHeight(image) * sizeof(RGBA);
}

// The driver of the calling script's screen.
const VideoDriver& VideoOf(JSContext* cx) { return ScriptContext::FromContext(cx)->GetPlatform().screen.Video(); }

bool ImageBlit(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckArgumentCount(cx, args, "tlImageBlit", 2)) return false;
  int32_t x = 0;
  int32_t y = 0;
  if (!ValueToInt(cx, args[0], x) || !ValueToInt(cx, args[1], y)) return false;
  ImageHandle image = ThisImage(args);
  const VideoDriver& video = VideoOf(cx);
  if (image && video.BlitImage && ScriptContext::FromContext(cx)->Pacing().frameOnTime) {
    video.BlitImage(image, x, y);
  }
  args.rval().setUndefined();
  return true;
}

// The part is drawn by blitting the whole image where the part's corner
// lands on (x, y), with the clip narrowed to the part: the driver draws only
// what falls inside, so no pixels are copied.
bool ImageBlitPart(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckArgumentCount(cx, args, "tlImageBlitPart", 6)) return false;
  Ints<6> ints;  // x, y, source x, source y, width, height
  if (!IntArguments(cx, args, ints, 6)) return false;
  args.rval().setUndefined();
  ImageHandle image = ThisImage(args);
  const VideoDriver& video = VideoOf(cx);
  if (!image || !video.BlitImage || !ScriptContext::FromContext(cx)->Pacing().frameOnTime) return true;
  const int64_t left = int64_t{ints[0]} - ints[2];
  const int64_t top = int64_t{ints[1]} - ints[3];
  // An image placed beyond the int range lies wholly off the screen.
  if (left < INT32_MIN || left > INT32_MAX || top < INT32_MIN || top > INT32_MAX) return true;
  ClipWithin clip(video, ints[0], ints[1], ints[4], ints[5]);
  video.BlitImage(image, static_cast<int>(left), static_cast<int>(top));
  return true;
}

const JSFunctionSpec kImageMethods[] = {
    JS_FN("blit", ImageBlit, 2, 0),
    JS_FN("blitPart", ImageBlitPart, 6, 0),
    JS_FS_END,
};

}  // namespace

JSObject* NewImageObject(JSContext* cx, ImageHandle image) {
  const VideoDriver& video = VideoOf(cx);
  JSObject* object = NewNativeObject(cx, &kImageClass, kImageMethods, image, PixelBytes(video, image));
  if (!object) {
    DestroyHandle(video, image);
    return nullptr;
  }
  JS::SetReservedSlot(object, kVideoSlot, JS::PrivateValue(const_cast<VideoDriver*>(&video)));
  return object;
}

}  // namespace talvon
