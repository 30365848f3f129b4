// A worker sleeps in Atomics.wait on a cell of the page's ring that nothing
// wakes (emscripten's own sleeping spins on the clock).
#include "platform/host/Sleep.h"

#include <emscripten.h>
#include <time.h>

namespace talvon::host {
namespace {

// clang-format off
EM_JS(void, talvon_sleep, (double ms), { Module.talvon.events.sleep(ms); });
// clang-format on

uint64_t MonotonicMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

}  // namespace

void SleepMs(uint32_t ms) { talvon_sleep(ms); }

// A wait may end a little early: it is taken again for what is left.
void SleepUntil(uint64_t wake_us) {
  for (uint64_t now = MonotonicMicroseconds(); now < wake_us; now = MonotonicMicroseconds()) {
    talvon_sleep(static_cast<double>(wake_us - now) / 1000);
  }
}

}  // namespace talvon::host
