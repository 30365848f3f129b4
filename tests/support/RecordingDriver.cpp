/*
 * Controls and inspects the recording driver through functions looked up by name in the loaded
 * library. Nearly all access goes through Find, which fails the test when a symbol is missing but
 * lets it run on, so callers check for null and fall back to an empty result. RecordingVideo adds
 * a connected, open driver with a table to draw through, and RecordingScreen lets a platform's
 * screen load the same library, so that the inherited methods read what the screen drew.
 */
#include "support/RecordingDriver.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/VideoDriver.h"

namespace talvon {
namespace {

template <typename Fn>
Fn Find(void* library, const char* name) {
  void* symbol = library ? dlsym(library, name) : nullptr;
  EXPECT_NE(symbol, nullptr) << "recording driver lacks " << name;
  return reinterpret_cast<Fn>(symbol);
}

}  // namespace

std::string RecordingDriver::Path() { return TALVON_TEST_DRIVERS "/recording.so"; }

// Loading the same file again yields the same library with one more reference, which is why
// several objects see one log. The destructor gives back only this object's reference.
RecordingDriver::RecordingDriver() : library_(dlopen(Path().c_str(), RTLD_NOW | RTLD_LOCAL)) {
  EXPECT_NE(library_, nullptr) << "cannot load " << Path() << ": " << dlerror();
}

RecordingDriver::~RecordingDriver() {
  if (library_) dlclose(library_);
}

void* RecordingDriver::Symbol(const char* name) const { return Find<void*>(library_, name); }

// The reference is to the driver's own log, so later driver calls and Clear() change what it
// shows; CallsNamed returns copies instead. The static empty vector keeps the fallback reference
// valid after the return.
const std::vector<DriverCall>& RecordingDriver::Calls() const {
  static const std::vector<DriverCall> none;
  using LogFn = const std::vector<DriverCall>* (*)();
  const LogFn log = Find<LogFn>(library_, "RecordingDriverLog");
  return log ? *log() : none;
}

std::vector<DriverCall> RecordingDriver::CallsNamed(const std::string& name) const {
  std::vector<DriverCall> out;
  for (const DriverCall& call : Calls())
    if (call.name == name) out.push_back(call);
  return out;
}

size_t RecordingDriver::CountNamed(const std::string& name) const {
  const std::vector<DriverCall>& calls = Calls();
  return std::count_if(calls.begin(), calls.end(), [&](const DriverCall& c) { return c.name == name; });
}

std::string RecordingDriver::Trace() const {
  std::string text;
  for (const DriverCall& call : Calls()) text += (text.empty() ? "" : " ") + ToString(call);
  return text;
}

void RecordingDriver::Clear() {
  if (auto clear = Find<void (*)()>(library_, "RecordingDriverClear")) clear();
}

namespace {
using FrameFn = const RGBA* (*)(int*, int*);
}

int RecordingDriver::Width() const {
  int width = 0, height = 0;
  if (auto frame = Find<FrameFn>(library_, "RecordingDriverFrame")) frame(&width, &height);
  return width;
}

int RecordingDriver::Height() const {
  int width = 0, height = 0;
  if (auto frame = Find<FrameFn>(library_, "RecordingDriverFrame")) frame(&width, &height);
  return height;
}

// The bounds are checked against the current frame before indexing by rows: at width 320, pixel
// (2, 1) is element 322.
RGBA RecordingDriver::Pixel(int x, int y) const {
  int width = 0, height = 0;
  auto frame = Find<FrameFn>(library_, "RecordingDriverFrame");
  const RGBA* pixels = frame ? frame(&width, &height) : nullptr;
  if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return RGBA{0, 0, 0, 0};
  return pixels[static_cast<size_t>(y) * width + x];
}

std::vector<RGBA> RecordingDriver::FramePixels() const {
  int width = 0, height = 0;
  auto frame = Find<FrameFn>(library_, "RecordingDriverFrame");
  const RGBA* pixels = frame ? frame(&width, &height) : nullptr;
  if (!pixels) return {};
  return std::vector<RGBA>(pixels, pixels + static_cast<size_t>(width) * height);
}

long long RecordingDriver::ImageId(ImageHandle image) const {
  auto id = Find<long long (*)(ImageHandle)>(library_, "RecordingDriverImageId");
  return id ? id(image) : -1;
}

int RecordingDriver::LiveImages() const {
  auto live = Find<int (*)()>(library_, "RecordingDriverLiveImages");
  return live ? live() : 0;
}

std::vector<RGBA> RecordingDriver::ImagePixels(ImageHandle image) const {
  int width = 0, height = 0;
  auto pixels_of = Find<const RGBA* (*)(ImageHandle, int*, int*)>(library_, "RecordingDriverImagePixels");
  const RGBA* pixels = pixels_of ? pixels_of(image, &width, &height) : nullptr;
  if (!pixels) return {};
  return std::vector<RGBA>(pixels, pixels + static_cast<size_t>(width) * height);
}

// A DirectBlit logs its whole rectangle, but a BlitImage logs only image id, x and y, so the size
// is asked from the driver. BlitImage(1, 2, 2) of a 16 x 8 image gives {2, 2, 16, 8}.
std::vector<long long> RecordingDriver::BlitRect(const DriverCall& call) const {
  if (call.name == "DirectBlit") return {call.args[0], call.args[1], call.args[2], call.args[3]};
  auto size_of = Find<bool (*)(long long, int*, int*)>(library_, "RecordingDriverImageSize");
  int width = 0, height = 0;
  if (call.name != "BlitImage" || !size_of || !size_of(call.args[0], &width, &height)) return {};
  return {call.args[1], call.args[2], width, height};
}

// RTLD_NOLOAD yields a handle only if the library is already loaded, but still adds a reference,
// which the dlclose below returns. The symbol is looked up without Find, so a missing one does not
// fail the test.
void RecordingDriver::ResetIfLoaded() {
  void* library = dlopen(Path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!library) return;
  if (auto reset = reinterpret_cast<void (*)()>(dlsym(library, "RecordingDriverReset"))) reset();
  dlclose(library);
}

void RecordingDriver::CallAfterFlips(void (*after)()) {
  if (auto call = Find<void (*)(void (*)())>(library_, "RecordingDriverAfterFlips")) call(after);
}

void RecordingDriver::FailNextInits(int count) {
  if (auto fail = Find<void (*)(int)>(library_, "RecordingDriverFailInits")) fail(count);
}

// The services are connected before Reopen initialises the driver, and Clear comes last so that
// the log does not begin with the calls made here.
RecordingVideo::RecordingVideo(int width, int height) {
  EXPECT_TRUE(FindDrawingEntryPoints(Library(), table_)) << "recording driver lacks a drawing entry point";
  auto connect = reinterpret_cast<ConnectVideoDriverFn>(Symbol("ConnectVideoDriver"));
  EXPECT_TRUE(connect && connect(&services_.Table()) == TALVON_VIDEO_DRIVER_VERSION);
  EXPECT_TRUE(Reopen(width, height)) << "recording driver refused " << width << " x " << height;
  Clear();
}

// Closing happens in the destructor's body, while services_ and the base class's library handle
// still exist.
RecordingVideo::~RecordingVideo() {
  if (auto close = reinterpret_cast<CloseVideoDriverFn>(Symbol("CloseVideoDriver"))) close();
}

// Closes first even when nothing was opened yet, as from the constructor. After a refused init,
// such as one set by FailNextInits, the old frame is not restored.
bool RecordingVideo::Reopen(int width, int height) {
  auto close = reinterpret_cast<CloseVideoDriverFn>(Symbol("CloseVideoDriver"));
  auto init = reinterpret_cast<InitVideoDriverFn>(Symbol("InitVideoDriver"));
  if (!close || !init) return false;
  close();
  return init(nullptr, width, height);
}

bool RecordingScreen::Load(int width, int height) {
  std::filesystem::create_directories(tree_ / "system/video");
  // A link instead of a copy: dlopen recognises the same file, so the screen gets the library
  // instance whose log this object reads. Creating it throws if it exists, so call Load once per
  // object.
  std::filesystem::create_symlink(Path(), tree_ / "system/video/recording.so");
  if (!platform_.directories.Enter(tree_.Path())) return false;
  const bool loaded = platform_.screen.Load(nullptr, "recording.so", services_.Table()) == VideoDriverLoad::kLoaded;
  // Leave runs before the result is checked, so a failed load does not keep the platform in the
  // test's tree.
  platform_.directories.Leave();
  if (!loaded) return false;
  platform_.screen.SwitchResolution(width, height);
  Clear();
  return true;
}

// Unloads while services_ still exists, as members are destroyed after this body; the platform
// must outlive this object.
RecordingScreen::~RecordingScreen() { platform_.screen.Unload(); }

}  // namespace talvon
