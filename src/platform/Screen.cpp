/*
 * Runs a video driver plug-in loaded at run time, whose functions are looked up by name and whose
 * drawing functions are kept in a table. Loading finds the drawing functions, connects the host's
 * table and only then opens the driver; a failure at any of these steps releases the library and
 * empties the table. Frames leave through Flip, which also drives messages, captures, recording,
 * input, the clock and due work, and a fade is a loop of such flips. Clearing, fading and
 * ClipWithin call the table unchecked, so they need a loaded driver.
 */
#include "platform/Screen.h"

#include <algorithm>

#include "platform/DueWork.h"
#include "platform/FrameCapture.h"
#include "platform/Input.h"
#include "platform/InputRecording.h"
#include "platform/MessagePump.h"
#include "platform/host/Clock.h"

namespace talvon {
namespace {

// A fade redraws at about the display's rate rather than as fast as it can.
constexpr uint32_t kFadeStepMs = 10;

template <typename Fn>
bool FindIn(host::LibraryHandle library, Fn& slot, const char* name) {
  slot = reinterpret_cast<Fn>(host::FindEntryPoint(library, name));
  return slot != nullptr;
}

}  // namespace

bool FindDrawingEntryPoints(host::LibraryHandle library, VideoDriver& v) {
  const auto find = [library](auto& slot, const char* name) { return FindIn(library, slot, name); };
  // Stops at the first missing name, leaving the later slots as they were; Load then empties the
  // whole table.
  return find(v.FlipScreen, "FlipScreen") && find(v.SetClippingRectangle, "SetClippingRectangle") &&
         find(v.GetClippingRectangle, "GetClippingRectangle") && find(v.ApplyColorMask, "ApplyColorMask") &&
         find(v.CreateImage, "CreateImage") && find(v.GrabImage, "GrabImage") && find(v.DestroyImage, "DestroyImage") &&
         find(v.BlitImage, "BlitImage") && find(v.GetImageWidth, "GetImageWidth") &&
         find(v.GetImageHeight, "GetImageHeight") && find(v.LockImage, "LockImage") &&
         find(v.UnlockImage, "UnlockImage") && find(v.DirectBlit, "DirectBlit") && find(v.DirectGrab, "DirectGrab");
}

Screen::Screen(host::Clock& clock, MessagePump& pump, FrameCaptures& captures, InputRecording& recording, Input& input,
               DueWork& due_work)
    : clock_(clock), pump_(pump), captures_(captures), recording_(recording), input_(input), due_work_(due_work) {}

Screen::~Screen() { Unload(); }

template <typename Fn>
bool Screen::Find(Fn& slot, const char* name) const {
  return FindIn(library_, slot, name);
}

// The driver keeps the host's table only when both are of one version.
bool Screen::Connect(const TalvonDriverHost& host) const {
  ConnectVideoDriverFn connect = nullptr;
  return Find(connect, "ConnectVideoDriver") && connect(&host) == TALVON_VIDEO_DRIVER_VERSION;
}

void Screen::ReleaseLibrary() {
  host::FreeLibrary(library_);
  library_ = nullptr;
  // These pointers lead into the library just freed; the null tests in Flip and ClipToScreen rely
  // on the reset.
  video_ = VideoDriver{};
}

// InitVideoDriver and CloseVideoDriver are looked up anew at every use.
bool Screen::OpenDriver(int width, int height) {
  width_ = width;
  height_ = height;
  InitVideoDriverFn init = nullptr;
  return Find(init, "InitVideoDriver") && init(window_, width, height);
}

void Screen::CloseDriver() {
  CloseVideoDriverFn close = nullptr;
  if (Find(close, "CloseVideoDriver")) {
    close();
  } else {
    ReleaseLibrary();
  }
}

void Screen::Fade(uint32_t duration, bool fade_in) {
  // Each step starts again from this copy, because masks laid over one another would add up.
  ImageHandle frame = video_.GrabImage(0, 0, width_, height_);
  const uint32_t start = clock_.GetTime();
  int drawn = -1;  // the alpha on the screen; a long fade keeps one for many steps
  while (clock_.GetTime() - start < duration) {
    const uint32_t elapsed = clock_.GetTime() - start;
    // Multiplied in 64 bits, as elapsed * 255 outgrows 32 bits after about 16.8 million ms. With a
    // duration of 1000, 500 ms give q = 127: alpha 127 fading out, 128 fading in. The clock may
    // have passed the duration since the loop's test, hence the cap at 255. A duration of 0 never
    // gets here to divide.
    const uint32_t q = std::min<uint64_t>(uint64_t{elapsed} * 255 / duration, 255);
    const uint8_t alpha = static_cast<uint8_t>(fade_in ? 255 - q : q);
    if (alpha != drawn) {
      video_.BlitImage(frame, 0, 0);
      video_.ApplyColorMask(RGBA{0, 0, 0, alpha});
      drawn = alpha;
    }
    Flip();
    clock_.SleepTowards(start + duration, kFadeStepMs);
  }
  video_.DestroyImage(frame);
}

std::string VideoDriverPath(const std::string& driver_name) { return "system/video/" + driver_name; }

// A library with the entry points but another version (or none, as drivers
// had before there was one) is a driver of another runtime's.
VideoDriverLoad Screen::Load(SDL_Window* window, const std::string& driver_name, const TalvonDriverHost& host) {
  if (library_) return VideoDriverLoad::kFailed;
  const std::string path = VideoDriverPath(driver_name);
  // The limit includes the 13 characters of "system/video/", which leaves 246 for the name.
  if (driver_name.empty() || path.size() > 259) return VideoDriverLoad::kFailed;
  library_ = host::LoadLibrary(path);
  if (!library_) return VideoDriverLoad::kFailed;
  window_ = window;
  flips_ = 0;  // a newly loaded screen pumps at its first flip
  VideoDriverLoad result = VideoDriverLoad::kLoaded;
  // A library lacking a drawing function counts as no driver at all, so its version is not asked.
  if (!FindDrawingEntryPoints(library_, video_)) {
    result = VideoDriverLoad::kFailed;
  } else if (!Connect(host)) {
    result = VideoDriverLoad::kOtherVersion;
  } else if (!OpenDriver(320, 240)) {
    result = VideoDriverLoad::kFailed;
  }
  if (result != VideoDriverLoad::kLoaded) ReleaseLibrary();
  return result;
}

bool Screen::Unload() {
  if (library_) {
    CloseDriver();
    ReleaseLibrary();
  }
  return true;
}

bool IsScreenSizeSupported(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxScreenSide && height <= kMaxScreenSide;
}

void Screen::SwitchResolution(int width, int height) {
  if (width == width_ && height == height_) return;
  if (library_) CloseDriver();
  // CloseDriver drops the library when it finds no close function, so library_ is tested again.
  if (!library_ || !OpenDriver(width, height)) {
    ReleaseLibrary();
    pump_.FatalError("Could not switch resolutions");
  }
}

void Screen::ClipToScreen() {
  if (video_.SetClippingRectangle) video_.SetClippingRectangle(0, 0, width_, height_);
}

// Sets the overlap of the old clip and the request. An old clip of 0, 0, 320, 240 and a request of
// 300, 200, 50, 100 give right = 320 and bottom = 240, so 20 x 40 at 300, 200. Negative sizes
// count as 0, and rectangles that don't meet give an empty clip. Nested objects must end in
// reverse order, since each restores what it found.
ClipWithin::ClipWithin(const VideoDriver& video, int64_t x, int64_t y, int64_t width, int64_t height) : video_(video) {
  video_.GetClippingRectangle(&x_, &y_, &width_, &height_);
  const int64_t left = std::max<int64_t>(x, x_);
  const int64_t top = std::max<int64_t>(y, y_);
  const int64_t right = std::min<int64_t>(x + std::max<int64_t>(width, 0), int64_t{x_} + width_);
  const int64_t bottom = std::min<int64_t>(y + std::max<int64_t>(height, 0), int64_t{y_} + height_);
  // Inside the old rectangle, so every value fits an int.
  video_.SetClippingRectangle(static_cast<int>(left), static_cast<int>(top),
                              static_cast<int>(std::max<int64_t>(right - left, 0)),
                              static_cast<int>(std::max<int64_t>(bottom - top, 0)));
}

ClipWithin::~ClipWithin() { video_.SetClippingRectangle(x_, y_, width_, height_); }

void Screen::Flip() {
  if (flips_ % 8 == 0) pump_.PumpMessages();
  ++flips_;
  // Captures and the recording get the composed frame before it is presented. Without a driver
  // only the presenting is skipped; the clock and due work still go on.
  captures_.OnFrameComplete(video_, width_, height_);
  recording_.OnFrameComposed(*this);
  if (video_.FlipScreen) video_.FlipScreen();
  input_.OnFrameShown();
  recording_.OnRecordedFrame();
  clock_.OnFrame();
  due_work_.RunAtFlip();  // at the new frame's time: what it draws goes into the next frame
}

void Screen::Clear() { video_.ApplyColorMask(kOpaqueBlack); }

void Screen::FadeIn(uint32_t milliseconds) { Fade(milliseconds, true); }
void Screen::FadeOut(uint32_t milliseconds) { Fade(milliseconds, false); }

}  // namespace talvon
