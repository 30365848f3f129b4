#include "platform/StillScreen.h"

#include "platform/host/Clock.h"
#include "platform/host/Window.h"

namespace talvon {
namespace {

constexpr uint32_t kRefreshMs = 16;     // about one refresh of a 60 Hz display
constexpr uint32_t kShowAgainMs = 250;  // an idle still screen is presented 4 times a second

}  // namespace

void WaitAfterStillFrame(host::Clock& clock, host::Window& window, uint32_t flipped) {
  clock.SleepTowards(flipped + kRefreshMs, kRefreshMs);
  const uint32_t shown = clock.GetTime() - flipped;
  if (shown < kShowAgainMs) window.WaitForEvent(static_cast<int>(kShowAgainMs - shown));
}

}  // namespace talvon
