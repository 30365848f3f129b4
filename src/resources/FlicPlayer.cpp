#include "resources/FlicPlayer.h"

#include <cstdint>
#include <vector>

#include "platform/Input.h"
#include "platform/InputRecording.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "platform/host/Clock.h"
#include "resources/FlicAnimation.h"

namespace talvon {
namespace {

// After this many frames in a row skipped for being late, the next is shown.
constexpr int kMaxSkipped = 10;
// While a frame is on screen the player sleeps, waking this often to handle
// window messages, so that closing the window ends the runtime at once.
constexpr uint32_t kWakeMs = 10;
// The last milliseconds before a frame is due are waited out exactly.
constexpr int32_t kExactMs = 2;

int32_t Remaining(uint32_t due) { return static_cast<int32_t>(due - host::GetTime()); }

void WaitFor(uint32_t due) {
  while (Remaining(due) > kExactMs) {
    PumpMessages();
    host::SleepTowards(due, kWakeMs);
  }
  host::WaitUntil(due);
}

// The decoded frame and the one on screen, which is redrawn only when they differ.
class FlicScreen {
 public:
  FlicScreen(int width, int height) : width_(width), height_(height), frame_(static_cast<size_t>(width) * height) {}

  RGBA* Frame() { return frame_.data(); }

  void Show() {
    if (on_screen_ && shown_ == frame_) return;
    ClearScreen();
    Video.DirectBlit((GetScreenWidth() - width_) / 2, (GetScreenHeight() - height_) / 2, width_, height_, frame_.data(),
                     kBlitOpaque);
    Flip();
    shown_ = frame_;
    on_screen_ = true;
  }

 private:
  int width_;
  int height_;
  std::vector<RGBA> frame_;
  std::vector<RGBA> shown_;
  bool on_screen_ = false;
};

}  // namespace

bool PlayFlic(Platform& platform, const std::string& path) {
  FlicAnimation animation(platform.files, path);
  if (!animation.IsOpen()) return false;
  FlicScreen screen(animation.GetWidth(), animation.GetHeight());
  uint32_t due = host::GetTime();
  int late = 0;
  while (!AreKeysLeft()) {
    // A frame that can't be read leaves the picture as it was: it has its time, then the animation ends.
    const bool read = animation.ReadFrame(screen.Frame());
    bool shown = false;
    while (late >= kMaxSkipped || Remaining(due) > 0) {
      screen.Show();
      shown = true;
      late = 0;
      WaitFor(due);
    }
    if (!read) return true;
    if (!shown) ++late;
    due += animation.GetDelay();
    OnKeyAwaited();
  }
  GetKey();
  return true;
}

}  // namespace talvon
