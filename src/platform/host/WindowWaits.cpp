// The waits for the window's events, over the system's own wait.
#include <algorithm>

#include "platform/host/Clock.h"
#include "platform/host/Window.h"

namespace talvon::host {

void WaitForEvent(int timeout_ms) {
  if (!WaitsForMessages()) return;
  if (timeout_ms > 0) timeout_ms -= static_cast<int>(std::min<uint32_t>(DoIdleWork(timeout_ms), timeout_ms));
  WaitForWindowEvent(timeout_ms);
}

void WaitForEventTowards(uint32_t deadline, uint32_t ms) {
  if (!WaitsInRealTime()) return SleepTowards(deadline, ms);
  const int32_t left = static_cast<int32_t>(deadline - GetTime());
  // The system's wait may end up to a millisecond late; the last one is slept exactly.
  if (left > 1) {
    WaitForEvent(static_cast<int>(std::min(static_cast<uint32_t>(left - 1), ms)));
  } else {
    WaitUntil(deadline);
  }
}

}  // namespace talvon::host
