// The recording video driver: the sixteen entry points over the shared
// compositor, each call logged (RecordingLog.h), plus hooks through which
// tests read the log, the frame and the images (support/RecordingDriver.h).
// It opens only once connected to a host, as a real driver does.
//
// The tests build it twice more as drivers the runtime must refuse, by
// RECORDING_DRIVER_VERSION: one of another version, and one (0) from before
// drivers had a version, without ConnectVideoDriver.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unordered_map>

#include "Compositor.h"
#include "DriverExport.h"
#include "KeyFeeder.h"
#include "RecordingLog.h"

#ifndef RECORDING_DRIVER_VERSION
#define RECORDING_DRIVER_VERSION TALVON_VIDEO_DRIVER_VERSION
#endif

namespace talvon {
namespace {

struct Recorder {
  const TalvonDriverHost* host = nullptr;
  Compositor compositor;
  std::vector<DriverCall> log;
  std::unordered_map<const DriverImage*, long long> ids;  // live images
  long long next_id = 1;
  int failing_inits = 0;
  void (*after_flip)() = nullptr;  // a test's, called after each flip
};

Recorder& State() {
  static Recorder recorder;
  return recorder;
}

void Log(const char* name, std::initializer_list<long long> args) { State().log.push_back(DriverCall{name, args}); }

// A runtime started by an end-to-end test has no test in its process to read
// the log: with RECORDING_DRIVER_SCREEN_LOG set, the openings and closings of
// the screen are appended to that file, one call a line.
void LogScreenCall(const char* name, std::initializer_list<long long> args) {
  Log(name, args);
  if (const char* path = std::getenv("RECORDING_DRIVER_SCREEN_LOG")) {
    if (FILE* file = std::fopen(path, "a")) {
      std::fprintf(file, "%s\n", ToString(State().log.back()).c_str());
      std::fclose(file);
    }
  }
}

// With RECORDING_DRIVER_FLIP_REPORT set, every flip writes to standard error
// the smallest rectangle holding all pixels of the frame that are not black,
// so that an end-to-end test sees where the runtime drew.
void ReportFlip() {
  if (!std::getenv("RECORDING_DRIVER_FLIP_REPORT") || !State().host) return;
  const Compositor& c = State().compositor;
  int left = c.Width(), top = c.Height(), right = -1, bottom = -1;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const RGBA p = c.Frame()[static_cast<size_t>(y) * c.Width() + x];
      if ((p.red | p.green | p.blue) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) left = top = 0;  // nothing drawn: an empty rectangle
  char line[96];
  std::snprintf(line, sizeof line, "FlipScreen drew (%d, %d, %d, %d)", left, top, right - left + 1, bottom - top + 1);
  State().host->PrintLine(State().host->context, line);
}

// 0 for null, the image's id, or -1 for a handle that is not a live image.
long long IdOf(const DriverImage* image) {
  if (!image) return 0;
  const auto found = State().ids.find(image);
  return found == State().ids.end() ? -1 : found->second;
}

long long Register(DriverImage* image) {
  if (!image) return 0;
  const long long id = State().next_id++;
  State().ids[image] = id;
  return id;
}

// The image behind a handle when it is live; null otherwise.
DriverImage* Live(ImageHandle image) { return IdOf(image) > 0 ? image : nullptr; }

}  // namespace
}  // namespace talvon

using namespace talvon;

#if RECORDING_DRIVER_VERSION > 0
TALVON_DRIVER_EXPORT uint32_t ConnectVideoDriver(const TalvonDriverHost* host) {
  State().host = AcceptedHost(host);
  return RECORDING_DRIVER_VERSION;
}
#endif

TALVON_DRIVER_EXPORT bool InitVideoDriver(void* window, int width, int height) {
  LogScreenCall("InitVideoDriver", {window ? 1 : 0, width, height});
  if (!State().host || State().failing_inits > 0) {
    if (State().failing_inits > 0) --State().failing_inits;
    State().compositor.Close();
    return false;
  }
  return State().compositor.Open(width, height);
}

TALVON_DRIVER_EXPORT bool CloseVideoDriver() {
  LogScreenCall("CloseVideoDriver", {});
  State().compositor.Close();
  return true;
}

TALVON_DRIVER_EXPORT bool FlipScreen() {
  Log("FlipScreen", {});
  ReportFlip();
  FeedKeys(State().compositor);
  if (State().after_flip) State().after_flip();
  return true;
}

TALVON_DRIVER_EXPORT bool SetClippingRectangle(int x, int y, int width, int height) {
  Log("SetClippingRectangle", {x, y, width, height});
  State().compositor.SetClip(x, y, width, height);
  return true;
}

TALVON_DRIVER_EXPORT bool GetClippingRectangle(int* x, int* y, int* width, int* height) {
  const PixelRect clip = State().compositor.Clip();
  Log("GetClippingRectangle", {clip.x, clip.y, clip.width, clip.height});
  StoreRect(clip, x, y, width, height);
  return true;
}

TALVON_DRIVER_EXPORT bool ApplyColorMask(RGBA color) {
  Log("ApplyColorMask", {color.red, color.green, color.blue, color.alpha});
  State().compositor.ApplyColorMask(color);
  return true;
}

TALVON_DRIVER_EXPORT ImageHandle CreateImage(int width, int height, const RGBA* pixels) {
  DriverImage* image = CreateDriverImage(width, height, pixels);
  Log("CreateImage", {width, height, Register(image)});
  return image;
}

TALVON_DRIVER_EXPORT ImageHandle GrabImage(int x, int y, int width, int height) {
  DriverImage* image = State().compositor.Grab(x, y, width, height);
  Log("GrabImage", {x, y, width, height, Register(image)});
  return image;
}

TALVON_DRIVER_EXPORT bool DestroyImage(ImageHandle image) {
  Log("DestroyImage", {IdOf(image)});
  if (!Live(image)) return false;
  State().ids.erase(image);
  DestroyDriverImage(image);
  return true;
}

TALVON_DRIVER_EXPORT bool BlitImage(ImageHandle image, int x, int y) {
  Log("BlitImage", {IdOf(image), x, y});
  if (!Live(image)) return false;
  State().compositor.Blit(*image, x, y);
  return true;
}

TALVON_DRIVER_EXPORT int GetImageWidth(ImageHandle image) {
  Log("GetImageWidth", {IdOf(image)});
  return DriverImageWidth(Live(image));
}

TALVON_DRIVER_EXPORT int GetImageHeight(ImageHandle image) {
  Log("GetImageHeight", {IdOf(image)});
  return DriverImageHeight(Live(image));
}

TALVON_DRIVER_EXPORT RGBA* LockImage(ImageHandle image) {
  Log("LockImage", {IdOf(image)});
  return DriverImagePixels(Live(image));
}

TALVON_DRIVER_EXPORT bool UnlockImage(ImageHandle image) {
  Log("UnlockImage", {IdOf(image)});
  return Live(image) && ClassifyDriverImage(*image);
}

TALVON_DRIVER_EXPORT bool DirectBlit(int x, int y, int width, int height, const RGBA* pixels, int mode) {
  Log("DirectBlit", {x, y, width, height, mode});
  State().compositor.DirectBlit(x, y, width, height, pixels, mode);
  return true;
}

TALVON_DRIVER_EXPORT bool DirectGrab(int x, int y, int width, int height, RGBA* pixels) {
  Log("DirectGrab", {x, y, width, height});
  return State().compositor.DirectGrab(x, y, width, height, pixels);
}

// Test hooks (support/RecordingDriver.cpp); none of them is logged.

TALVON_DRIVER_EXPORT const std::vector<DriverCall>* RecordingDriverLog() { return &State().log; }

TALVON_DRIVER_EXPORT void RecordingDriverClear() { State().log.clear(); }

TALVON_DRIVER_EXPORT const RGBA* RecordingDriverFrame(int* width, int* height) {
  *width = State().compositor.Width();
  *height = State().compositor.Height();
  return State().compositor.Frame();
}

TALVON_DRIVER_EXPORT long long RecordingDriverImageId(ImageHandle image) { return IdOf(image); }

TALVON_DRIVER_EXPORT int RecordingDriverLiveImages() { return static_cast<int>(State().ids.size()); }

TALVON_DRIVER_EXPORT const RGBA* RecordingDriverImagePixels(ImageHandle image, int* width, int* height) {
  *width = DriverImageWidth(Live(image));
  *height = DriverImageHeight(Live(image));
  return DriverImagePixels(Live(image));
}

TALVON_DRIVER_EXPORT bool RecordingDriverImageSize(long long id, int* width, int* height) {
  for (const auto& [image, image_id] : State().ids) {
    if (image_id != id) continue;
    *width = image->width;
    *height = image->height;
    return true;
  }
  return false;
}

TALVON_DRIVER_EXPORT void RecordingDriverFailInits(int count) { State().failing_inits = count; }

TALVON_DRIVER_EXPORT void RecordingDriverAfterFlips(void (*after)()) { State().after_flip = after; }

// Each test starts from an empty log with no failures pending and no host. Ids restart at 1
// only when no image is live, so that they stay unique.
TALVON_DRIVER_EXPORT void RecordingDriverReset() {
  Recorder& state = State();
  state.log.clear();
  state.failing_inits = 0;
  state.after_flip = nullptr;
  state.host = nullptr;  // the last test's table is gone
  if (state.ids.empty()) state.next_id = 1;
}
