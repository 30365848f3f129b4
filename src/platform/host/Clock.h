// The millisecond clock of the whole system and the one helper every timed
// loop waits with.
#pragma once

#include <cstdint>

namespace talvon::host {

// Milliseconds of a monotonic clock, unsigned 32-bit, wrapping.
uint32_t GetTime();

// Tests replace the clock; null restores the real one. While a replacement is
// in place, waiting never sleeps in real time.
using ClockFunction = uint32_t (*)();
void SetClock(ClockFunction clock);

// Returns once GetTime() has reached deadline (wrapping arithmetic), sleeping
// while more than about 2 ms remain so that waiting does not hold a core.
void WaitUntil(uint32_t deadline);

// Sleeps for up to ms milliseconds of real time, but never past what remains
// before deadline; used by loops that redraw while they wait.
void SleepTowards(uint32_t deadline, uint32_t ms);

}  // namespace talvon::host
