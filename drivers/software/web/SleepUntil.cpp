// The browser's worker sleeps in Atomics.wait on a cell of the page's ring
// that nothing wakes; the thread's own sleep spins there.
#include <emscripten.h>

#include "RefreshLimiter.h"

namespace talvon {
namespace {

// clang-format off
EM_JS(void, talvon_driver_sleep, (double ms), { Module.talvon.events.sleep(ms); });
// clang-format on

}  // namespace

void SleepUntil(RefreshLimiter::Clock::time_point when) {
  for (auto now = RefreshLimiter::Clock::now(); now < when; now = RefreshLimiter::Clock::now()) {
    talvon_driver_sleep(std::chrono::duration<double, std::milli>(when - now).count());
  }
}

}  // namespace talvon
