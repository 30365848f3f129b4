#include "platform/host/Clock.h"

#include <time.h>

namespace talvon::host {
namespace {

uint32_t RealTime() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

ClockFunction current_clock = nullptr;

void SleepMs(uint32_t ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

// Signed distance from now to deadline, valid across the 32-bit wrap.
int32_t Remaining(uint32_t deadline) { return static_cast<int32_t>(deadline - GetTime()); }

}  // namespace

uint32_t GetTime() { return current_clock ? current_clock() : RealTime(); }

void SetClock(ClockFunction clock) { current_clock = clock; }

void WaitUntil(uint32_t deadline) {
  for (int32_t left = Remaining(deadline); left > 0; left = Remaining(deadline)) {
    if (current_clock) continue;
    if (left > 2) {
      SleepMs(static_cast<uint32_t>(left - 2));
    } else {
      SleepMs(0);  // yield; the last couple of milliseconds are kept exactly
    }
  }
}

void SleepTowards(uint32_t deadline, uint32_t ms) {
  if (current_clock) return;
  const int32_t left = Remaining(deadline);
  if (left > 2) SleepMs(static_cast<uint32_t>(left - 2) < ms ? static_cast<uint32_t>(left - 2) : ms);
}

}  // namespace talvon::host
