// The functions that hand scripts objects: images, surfaces, save files and
// menus.
#include <string>

#include "engine/EngineInterface.h"
#include "platform/Platform.h"
#include "platform/VideoDriver.h"
#include "script/FileObject.h"
#include "script/FunctionLibrary.h"
#include "script/ImageObject.h"
#include "script/Library.h"
#include "script/MenuObject.h"
#include "script/SurfaceObject.h"

namespace talvon::library {

namespace {

// LoadImage and OpenFile: what the engine opens by the name, else the game
// ends with `failure` and the name as the script gave it, and the script
// stops.
template <typename Resource>
Resource Open(Call& call, const char* failure, Resource (EngineInterface::*open)(const std::string&)) {
  Resource resource = (call.Engine().*open)(call.Text(0));
  if (!resource) {
    call.Engine().ExitMessage(failure + call.Text(0) + "'");
    call.Stop();
  }
  return resource;
}

}  // namespace

// When the engine cannot load the image it has already said so; the message
// is replaced by one naming the file as the script gave it.
void ScriptLoadImage(Call& call) {
  if (ImageHandle image = Open(call, "Error: Could not load image '", &EngineInterface::LoadImage)) {
    ReturnImage(call, image);
  }
}

// Refused while frames are paced. A grab the driver cannot make gives an
// image object without an image, whose blit draws nothing.
// (x, y, width, height)
void ScriptGrabImage(Call& call) {
  if (call.Pacing().frames.Rate() != 0) {
    call.Engine().ExitMessage(std::string(call.Name()) + "() should never be called if " +
                              EntryFor(ScriptSetFrameRate).name + "() is non-zero");
    call.Stop();
    return;
  }
  const VideoDriver& video = call.Script().GetPlatform().screen.Video();
  ReturnImage(call, video.GrabImage(call.Int(0), call.Int(1), call.Int(2), call.Int(3)));
}

// (width, height)
void ScriptCreateSurface(Call& call) { ReturnSurface(call, call.Int(0), call.Int(1)); }

// The engine refuses a name that would leave the save directory.
void ScriptOpenFile(Call& call) {
  if (SaveFile* file = Open(call, "Error: Could not open file '", &EngineInterface::OpenFile)) ReturnFile(call, file);
}

void ScriptMenu(Call& call) { ReturnMenu(call); }

}  // namespace talvon::library
