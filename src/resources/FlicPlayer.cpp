#include "resources/FlicPlayer.h"

#include <cstdint>
#include <vector>

#include "platform/Platform.h"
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

int32_t Remaining(const host::Clock& clock, uint32_t due) { return static_cast<int32_t>(due - clock.GetTime()); }

void WaitFor(Platform& platform, uint32_t due) {
  while (Remaining(platform.clock, due) > kExactMs) {
    platform.pump.PumpMessages();
    platform.clock.SleepTowards(due, kWakeMs);
  }
  platform.clock.WaitUntil(due);
}

// The decoded frame and the one on screen, which is redrawn only when they differ.
class FlicScreen {
 public:
  FlicScreen(Screen& screen, int width, int height)
      : screen_(screen), width_(width), height_(height), frame_(static_cast<size_t>(width) * height) {}

  RGBA* Frame() { return frame_.data(); }

  void Show() {
    if (on_screen_ && shown_ == frame_) return;
    screen_.Clear();
    screen_.Video().DirectBlit((screen_.Width() - width_) / 2, (screen_.Height() - height_) / 2, width_, height_,
                               frame_.data(), kBlitOpaque);
    screen_.Flip();
    shown_ = frame_;
    on_screen_ = true;
  }

 private:
  Screen& screen_;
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
  FlicScreen screen(platform.screen, animation.GetWidth(), animation.GetHeight());
  uint32_t due = platform.clock.GetTime();
  int late = 0;
  while (!platform.input.AreKeysLeft()) {
    // A frame that can't be read leaves the picture as it was: it has its time, then the animation ends.
    const bool read = animation.ReadFrame(screen.Frame());
    bool shown = false;
    while (late >= kMaxSkipped || Remaining(platform.clock, due) > 0) {
      screen.Show();
      shown = true;
      late = 0;
      WaitFor(platform, due);
    }
    if (!read) return true;
    if (!shown) ++late;
    due += animation.GetDelay();
    platform.recording.OnKeyAwaited();
  }
  platform.input.GetKey();
  return true;
}

}  // namespace talvon
