// The waits for the window's events, over the system's own wait.
#include <algorithm>

#include "platform/host/Clock.h"
#include "platform/host/Window.h"

namespace talvon::host {

void Window::WaitForEvent(int timeout_ms) {
  if (!clock_.WaitsForMessages()) return;
  if (timeout_ms > 0) timeout_ms -= static_cast<int>(std::min<uint32_t>(clock_.DoIdleWork(timeout_ms), timeout_ms));
  WaitForWindowEvent(timeout_ms);
}

void Window::WaitForEventTowards(uint32_t deadline, uint32_t ms) {
  if (!clock_.WaitsInRealTime()) return clock_.SleepTowards(deadline, ms);
  const int32_t left = static_cast<int32_t>(deadline - clock_.GetTime());
  // The system's wait may end up to a millisecond late; the last one is slept exactly.
  if (left > 1) {
    WaitForEvent(static_cast<int>(std::min(static_cast<uint32_t>(left - 1), ms)));
  } else {
    clock_.WaitUntil(deadline);
  }
}

}  // namespace talvon::host
