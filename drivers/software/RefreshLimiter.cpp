#include "RefreshLimiter.h"

namespace talvon {

void RefreshLimiter::SetRate(int hz) {
  period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / (hz > 0 ? hz : 60);
}

// Turns follow one another a period apart, so a frame that came early for its
// turn makes up for one that came late; one that is later still starts the
// count again from now instead of allowing a burst.
void RefreshLimiter::WaitForTurn() {
  const Clock::time_point now = Clock::now();
  if (now < next_) {
    SleepUntil(next_);
    next_ += period_;
  } else {
    next_ = now - next_ < period_ ? next_ + period_ : now + period_;
  }
}

}  // namespace talvon
