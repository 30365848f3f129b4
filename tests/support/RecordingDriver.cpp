#include "support/RecordingDriver.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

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

RecordingDriver::RecordingDriver() : library_(dlopen(Path().c_str(), RTLD_NOW | RTLD_LOCAL)) {
  EXPECT_NE(library_, nullptr) << "cannot load " << Path() << ": " << dlerror();
}

RecordingDriver::~RecordingDriver() {
  if (library_) dlclose(library_);
}

void* RecordingDriver::Symbol(const char* name) const { return Find<void*>(library_, name); }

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

std::vector<long long> RecordingDriver::BlitRect(const DriverCall& call) const {
  if (call.name == "DirectBlit") return {call.args[0], call.args[1], call.args[2], call.args[3]};
  auto size_of = Find<bool (*)(long long, int*, int*)>(library_, "RecordingDriverImageSize");
  int width = 0, height = 0;
  if (call.name != "BlitImage" || !size_of || !size_of(call.args[0], &width, &height)) return {};
  return {call.args[1], call.args[2], width, height};
}

void RecordingDriver::ResetIfLoaded() {
  void* library = dlopen(Path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!library) return;
  if (auto reset = reinterpret_cast<void (*)()>(dlsym(library, "RecordingDriverReset"))) reset();
  dlclose(library);
}

void RecordingDriver::FailNextInits(int count) {
  if (auto fail = Find<void (*)(int)>(library_, "RecordingDriverFailInits")) fail(count);
}

RecordingVideo::RecordingVideo(int width, int height) {
  Video.FlipScreen = reinterpret_cast<FlipScreenFn>(Symbol("FlipScreen"));
  Video.SetClippingRectangle = reinterpret_cast<SetClippingRectangleFn>(Symbol("SetClippingRectangle"));
  Video.GetClippingRectangle = reinterpret_cast<GetClippingRectangleFn>(Symbol("GetClippingRectangle"));
  Video.ApplyColorMask = reinterpret_cast<ApplyColorMaskFn>(Symbol("ApplyColorMask"));
  Video.CreateImage = reinterpret_cast<CreateImageFn>(Symbol("CreateImage"));
  Video.GrabImage = reinterpret_cast<GrabImageFn>(Symbol("GrabImage"));
  Video.DestroyImage = reinterpret_cast<DestroyImageFn>(Symbol("DestroyImage"));
  Video.BlitImage = reinterpret_cast<BlitImageFn>(Symbol("BlitImage"));
  Video.GetImageWidth = reinterpret_cast<GetImageWidthFn>(Symbol("GetImageWidth"));
  Video.GetImageHeight = reinterpret_cast<GetImageHeightFn>(Symbol("GetImageHeight"));
  Video.LockImage = reinterpret_cast<LockImageFn>(Symbol("LockImage"));
  Video.UnlockImage = reinterpret_cast<UnlockImageFn>(Symbol("UnlockImage"));
  Video.DirectBlit = reinterpret_cast<DirectBlitFn>(Symbol("DirectBlit"));
  Video.DirectGrab = reinterpret_cast<DirectGrabFn>(Symbol("DirectGrab"));
  auto connect = reinterpret_cast<ConnectVideoDriverFn>(Symbol("ConnectVideoDriver"));
  EXPECT_TRUE(connect && connect(&services_.Table()) == TALVON_VIDEO_DRIVER_VERSION);
  EXPECT_TRUE(Reopen(width, height)) << "recording driver refused " << width << " x " << height;
  Clear();
}

RecordingVideo::~RecordingVideo() {
  if (auto close = reinterpret_cast<CloseVideoDriverFn>(Symbol("CloseVideoDriver"))) close();
  Video = VideoDriver{};
}

bool RecordingVideo::Reopen(int width, int height) {
  auto close = reinterpret_cast<CloseVideoDriverFn>(Symbol("CloseVideoDriver"));
  auto init = reinterpret_cast<InitVideoDriverFn>(Symbol("InitVideoDriver"));
  if (!close || !init) return false;
  close();
  return init(nullptr, width, height);
}

}  // namespace talvon
