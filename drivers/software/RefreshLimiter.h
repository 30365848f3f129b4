// Holds presenting to the display's refresh rate where the display cannot
// sync (no VSync, a virtual display): a frame presented before its turn waits
// for it, so a game that never paces itself does not burn a core on frames
// nobody sees. A game that presents slower than the rate never waits.
#pragma once

#include <chrono>

namespace talvon {

class RefreshLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // hz <= 0 (unknown) counts as 60.
  void SetRate(int hz);
  // Waits until the next frame's turn; returns at once when it has come.
  void WaitForTurn();

 private:
  Clock::duration period_ = std::chrono::microseconds(16667);
  Clock::time_point next_{};
};

// Sleeps until the time comes (SleepUntil.cpp: the thread's own sleep; the
// browser's worker has another).
void SleepUntil(RefreshLimiter::Clock::time_point when);

}  // namespace talvon
