#include <thread>

#include "RefreshLimiter.h"

namespace talvon {

// Blocks only the calling thread; a time already past returns immediately.
void SleepUntil(RefreshLimiter::Clock::time_point when) { std::this_thread::sleep_until(when); }

}  // namespace talvon
