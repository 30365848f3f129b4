// The functions that hand scripts objects: images, surfaces, save files and
// menus.
#include <string>

#include "engine/EngineInterface.h"
#include "platform/VideoDriver.h"
#include "script/FileObject.h"
#include "script/ImageObject.h"
#include "script/Library.h"
#include "script/MenuObject.h"
#include "script/ScriptEngine.h"
#include "script/SurfaceObject.h"

namespace talvon::library {

namespace {

// Sets the result to the new object and finishes. A null object (it could
// not be made, for want of memory; its resource is already freed) stops the
// script uncatchably with "out of memory", as every failure of the library
// stops it.
bool ReturnObject(JSContext* cx, const JS::CallArgs& args, const ScriptContext& script, JSObject* object) {
  if (!object) return StopScriptOutOfMemory(cx);
  args.rval().setObject(*object);
  return ContinueUnlessError(script);
}

// LoadImage and OpenFile: the object over what the engine opens by the name.
// When it opens nothing, the game ends with `failure` and the name as the
// script gave it, and the script stops.
template <typename Resource>
bool OpenAsObject(JSContext* cx, unsigned argc, JS::Value* vp, const char* function, const char* failure,
                  Resource (EngineInterface::*open)(const std::string&), JSObject* (*wrap)(JSContext*, Resource)) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  std::string name;
  if (!TextArgument(cx, args, function, name)) return false;
  Resource resource = (CurrentEngine->*open)(name);
  if (!resource) {
    CurrentEngine->ExitMessage(failure + name + "'");
    return false;
  }
  return ReturnObject(cx, args, script, wrap(cx, resource));
}

}  // namespace

// When the engine cannot load the image it has already said so; the message
// is replaced by one naming the file as the script gave it, and the script stops.
bool ScriptLoadImage(JSContext* cx, unsigned argc, JS::Value* vp) {
  return OpenAsObject(cx, argc, vp, "LoadImage", "Error: Could not load image '", &EngineInterface::LoadImage,
                      NewImageObject);
}

// Refused while frames are paced. A grab the driver cannot make gives an
// image object without an image, whose blit draws nothing.
bool ScriptGrabImage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "GrabImage", 4)) return false;
  int32_t rect[4];  // x, y, width, height
  if (!IntArguments(cx, args, rect, 4)) return false;
  if (script.Pacing().frames.Rate() != 0) {
    CurrentEngine->ExitMessage("GrabImage() should never be called if SetFrameRate() is non-zero");
    return false;
  }
  return ReturnObject(cx, args, script, NewImageObject(cx, Video.GrabImage(rect[0], rect[1], rect[2], rect[3])));
}

bool ScriptCreateSurface(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "CreateSurface", 2)) return false;
  int32_t size[2];  // width, height
  if (!IntArguments(cx, args, size, 2)) return false;
  return ReturnObject(cx, args, script, NewSurfaceObject(cx, size[0], size[1]));
}

// The engine refuses a name that would leave the save directory.
bool ScriptOpenFile(JSContext* cx, unsigned argc, JS::Value* vp) {
  return OpenAsObject(cx, argc, vp, "OpenFile", "Error: Could not open file '", &EngineInterface::OpenFile,
                      NewFileObject);
}

bool ScriptMenu(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  return ReturnObject(cx, args, *ScriptContext::FromContext(cx), NewMenuObject(cx));
}

}  // namespace talvon::library
