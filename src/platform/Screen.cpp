#include "platform/Screen.h"

#include <algorithm>

#include "platform/DueWork.h"
#include "platform/FrameCapture.h"
#include "platform/Input.h"
#include "platform/InputRecording.h"
#include "platform/MessagePump.h"
#include "platform/VideoDriver.h"
#include "platform/host/Clock.h"
#include "platform/host/Library.h"

namespace talvon {

VideoDriver Video;

namespace {

struct ScreenState {
  host::LibraryHandle library = nullptr;
  SDL_Window* window = nullptr;
  int width = 0;
  int height = 0;
  uint32_t flips = 0;  // unsigned: wraps instead of overflowing, still a multiple of 8 at 0
};

ScreenState screen;

// A fade redraws at about the display's rate rather than as fast as it can.
constexpr uint32_t kFadeStepMs = 10;

template <typename Fn>
bool Find(Fn& slot, const char* name) {
  slot = reinterpret_cast<Fn>(host::FindEntryPoint(screen.library, name));
  return slot != nullptr;
}

bool FindEntryPoints() {
  VideoDriver& v = Video;
  return Find(v.FlipScreen, "FlipScreen") && Find(v.SetClippingRectangle, "SetClippingRectangle") &&
         Find(v.GetClippingRectangle, "GetClippingRectangle") && Find(v.ApplyColorMask, "ApplyColorMask") &&
         Find(v.CreateImage, "CreateImage") && Find(v.GrabImage, "GrabImage") && Find(v.DestroyImage, "DestroyImage") &&
         Find(v.BlitImage, "BlitImage") && Find(v.GetImageWidth, "GetImageWidth") &&
         Find(v.GetImageHeight, "GetImageHeight") && Find(v.LockImage, "LockImage") &&
         Find(v.UnlockImage, "UnlockImage") && Find(v.DirectBlit, "DirectBlit") && Find(v.DirectGrab, "DirectGrab");
}

// The driver keeps the host's table only when both are of one version.
bool Connect(const TalvonDriverHost& host) {
  ConnectVideoDriverFn connect = nullptr;
  return Find(connect, "ConnectVideoDriver") && connect(&host) == TALVON_VIDEO_DRIVER_VERSION;
}

void ReleaseLibrary() {
  host::FreeLibrary(screen.library);
  screen.library = nullptr;
  Video = VideoDriver{};
}

// InitVideoDriver and CloseVideoDriver are looked up anew at every use.
bool OpenDriver(int width, int height) {
  screen.width = width;
  screen.height = height;
  InitVideoDriverFn init = nullptr;
  return Find(init, "InitVideoDriver") && init(screen.window, width, height);
}

void CloseDriver() {
  CloseVideoDriverFn close = nullptr;
  if (Find(close, "CloseVideoDriver")) {
    close();
  } else {
    ReleaseLibrary();
  }
}

void Fade(uint32_t duration, bool fade_in) {
  ImageHandle frame = Video.GrabImage(0, 0, screen.width, screen.height);
  const uint32_t start = host::GetTime();
  int drawn = -1;  // the alpha on the screen; a long fade keeps one for many steps
  while (host::GetTime() - start < duration) {
    const uint32_t elapsed = host::GetTime() - start;
    const uint32_t q = std::min<uint64_t>(uint64_t{elapsed} * 255 / duration, 255);
    const uint8_t alpha = static_cast<uint8_t>(fade_in ? 255 - q : q);
    if (alpha != drawn) {
      Video.BlitImage(frame, 0, 0);
      Video.ApplyColorMask(RGBA{0, 0, 0, alpha});
      drawn = alpha;
    }
    Flip();
    host::SleepTowards(start + duration, kFadeStepMs);
  }
  Video.DestroyImage(frame);
}

}  // namespace

std::string VideoDriverPath(const std::string& driver_name) { return "system/video/" + driver_name; }

// A library with the entry points but another version (or none, as drivers
// had before there was one) is a driver of another runtime's.
VideoDriverLoad LoadVideoDriver(SDL_Window* window, const std::string& driver_name, const TalvonDriverHost& host) {
  if (screen.library) return VideoDriverLoad::kFailed;
  const std::string path = VideoDriverPath(driver_name);
  if (driver_name.empty() || path.size() > 259) return VideoDriverLoad::kFailed;
  screen.library = host::LoadLibrary(path);
  if (!screen.library) return VideoDriverLoad::kFailed;
  screen.window = window;
  screen.flips = 0;  // a newly loaded screen pumps at its first flip
  VideoDriverLoad result = VideoDriverLoad::kLoaded;
  if (!FindEntryPoints()) {
    result = VideoDriverLoad::kFailed;
  } else if (!Connect(host)) {
    result = VideoDriverLoad::kOtherVersion;
  } else if (!OpenDriver(320, 240)) {
    result = VideoDriverLoad::kFailed;
  }
  if (result != VideoDriverLoad::kLoaded) ReleaseLibrary();
  return result;
}

bool UnloadVideoDriver() {
  if (screen.library) {
    CloseDriver();
    ReleaseLibrary();
  }
  return true;
}

bool IsVideoDriverLoaded() { return screen.library != nullptr; }

bool IsScreenSizeSupported(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxScreenSide && height <= kMaxScreenSide;
}

void SwitchResolution(int width, int height) {
  if (width == screen.width && height == screen.height) return;
  if (screen.library) CloseDriver();
  if (!screen.library || !OpenDriver(width, height)) {
    ReleaseLibrary();
    FatalError("Could not switch resolutions");
  }
}

void ClipToScreen() {
  if (Video.SetClippingRectangle) Video.SetClippingRectangle(0, 0, screen.width, screen.height);
}

ClipWithin::ClipWithin(int64_t x, int64_t y, int64_t width, int64_t height) {
  Video.GetClippingRectangle(&x_, &y_, &width_, &height_);
  const int64_t left = std::max<int64_t>(x, x_);
  const int64_t top = std::max<int64_t>(y, y_);
  const int64_t right = std::min<int64_t>(x + std::max<int64_t>(width, 0), int64_t{x_} + width_);
  const int64_t bottom = std::min<int64_t>(y + std::max<int64_t>(height, 0), int64_t{y_} + height_);
  // Inside the old rectangle, so every value fits an int.
  Video.SetClippingRectangle(static_cast<int>(left), static_cast<int>(top),
                             static_cast<int>(std::max<int64_t>(right - left, 0)),
                             static_cast<int>(std::max<int64_t>(bottom - top, 0)));
}

ClipWithin::~ClipWithin() { Video.SetClippingRectangle(x_, y_, width_, height_); }

int GetScreenWidth() { return screen.width; }
int GetScreenHeight() { return screen.height; }

void Flip() {
  if (screen.flips % 8 == 0) PumpMessages();
  ++screen.flips;
  OnFrameComplete();
  OnFrameComposed();
  if (Video.FlipScreen) Video.FlipScreen();
  OnFrameShown();
  OnRecordedFrame();
  host::OnClockFrame();
  RunDueWorkAtFlip();  // at the new frame's time: what it draws goes into the next frame
}

void ClearScreen() { Video.ApplyColorMask(kOpaqueBlack); }

void FadeIn(uint32_t milliseconds) { Fade(milliseconds, true); }
void FadeOut(uint32_t milliseconds) { Fade(milliseconds, false); }

}  // namespace talvon
